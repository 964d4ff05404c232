#pragma once
// The archive backend behind the zip archiver class: packs and extracts standard zip
// archives with libzip. The archiver hands every setting of a run over in one job.

#include <QString>
#include <functional>

namespace talvero {

// One packing run, fields in the order the archiver hands them over.
struct PackJob {
    int includeHidden = 0;          // 1: hidden files (names beginning with ".") are packed too
    int includeSystem = 0;          // 1: system files are packed too (none exist on this system)
    int includeReadOnly = 0;        // 1: read-only files (no owner write bit) are packed too
    int recurse = 1;                // 1: matching files in sub-folders are packed
    int directoryEntries = 0;       // 1: entries are stored for the sub-folders themselves
    int emptyDirectoryEntries = 0;  // 1: empty sub-folders are stored
    int compressionLevel = 2;       // 0 stored, 1 fastest, 2 normal, 3 best
    int saveStructure = 1;          // 0 file names only, 1 paths below the include entry's folder,
                                    // 2 full paths (without the root)
    QString archiveName;            // the archive to write; an earlier one of that name is replaced
    QString include;                // "|"-separated names, paths or wildcard patterns, matched
                                    // exactly as written (case included)
    QString exclude;                // same form
    QString password;               // non-empty: every entry is encrypted with AES-256
    QString comment;                // the archive's comment
    int span = 0;                   // spanning mode; the archive is always one file
};

// One extraction run, fields in the order the archiver hands them over.
struct UnpackJob {
    QString password;          // the entries' password (AES or traditional)
    int restoreStructure = 1;  // 1: stored folders are recreated under the destination
    int freshen = 1;           // 2: only files that exist and are older are replaced; else all
    QString archiveName;
    QString destination;                      // absolute folder; made when missing
    QString include = QStringLiteral("*.*");  // "|"-separated entry names or wildcard patterns
    int overwrite = 11;                       // 10 ask, 11 always, 12 never
    // Asked for each existing file when overwrite is 10; true replaces it.
    std::function<bool(const QString& path)> askOverwrite;
};

class ZipBackend {
public:
    virtual ~ZipBackend() = default;

    virtual bool available() const;
    // Returns the number of files packed, 0 when the archive could not be written (an
    // archive of that name is then left as it was).
    [[nodiscard]] virtual int pack(const PackJob& job);
    // Returns the number of files extracted. Entries with an absolute name, a ".." step,
    // a drive prefix or a link are never written, nor is anything through a linked folder.
    [[nodiscard]] virtual int unpack(const UnpackJob& job);

    // The backend in use; a test may install its own (null restores the built-in one).
    static ZipBackend& current();
    static void setCurrent(ZipBackend* backend);

    // Wildcard match ("*", "?"), without regard to case unless told; "*.*" also matches
    // names without a dot.
    static bool matches(const QString& pattern, const QString& name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
};

}  // namespace talvero
