#pragma once
// Access to the files of the teacher folder (which comes from Windows: names ignore case).

#include <QDir>
#include <QString>
#include <optional>

namespace talvero {

class TeacherFolder {
public:
    explicit TeacherFolder(QString root);
    QString root() const { return m_root; }

    // Path of the file whose name equals `name` without regard to case, or null when none.
    std::optional<QString> find(const QString& name) const;
    // Path for `name`: the existing file's path when one matches without regard to case,
    // else root/name. Returns nullopt when `name` is not one plain file name (see safeName).
    std::optional<QString> pathFor(const QString& name) const;
    bool exists(const QString& name) const { return find(name).has_value(); }
    // Path of the regular file `name` in the subfolder `subfolder` of the teacher folder, both
    // names compared without regard to case and both plain names (see safeName); null when none.
    std::optional<QString> findIn(const QString& subfolder, const QString& name) const;

    // Deletes the folder's own regular files with this extension (no recursion, links not followed).
    int deleteByExtension(const QString& ext) const;

    // One plain file name built from table data, or nullopt when it would reach outside the
    // folder: a path separator, a drive colon, "." or "..", a control character, or empty.
    static std::optional<QString> safeName(const QString& name);

private:
    QString m_root;
};

}  // namespace talvero
