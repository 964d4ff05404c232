#pragma once
// An outside shared library opened at the first call that needs it instead of at the
// program's start: mapping the mail, zip and workbook libraries and running their
// constructors would delay every start for a feature most runs never use.
//
// A file lists the functions it calls with an X-macro and defines their table and the
// library with TALVERO_LAZY_LIBRARY:
//     #define CURL_FUNCTIONS(X) X(curl_easy_init) X(curl_easy_cleanup)
//     TALVERO_LAZY_LIBRARY(CurlFunctions, curlApi, curlLibrary, "libcurl.so.4", CURL_FUNCTIONS)
// curlApi().curl_easy_init is usable once curlLibrary().isOpen().

#include <QString>

#include <initializer_list>

#define TALVERO_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define TALVERO_LAZY_SYMBOL(name) talvero::LazyLibrary::Symbol{#name, &functions.name},
#define TALVERO_LAZY_LIBRARY(Functions, api, library, fileName, LIST)                                                  \
    struct Functions {                                                                                                 \
        LIST(TALVERO_LAZY_MEMBER)                                                                                      \
    };                                                                                                                 \
    Functions& api()                                                                                                   \
    {                                                                                                                  \
        static Functions functions;                                                                                    \
        return functions;                                                                                              \
    }                                                                                                                  \
    const talvero::LazyLibrary& library()                                                                              \
    {                                                                                                                  \
        Functions& functions = api();                                                                                  \
        static const talvero::LazyLibrary opened(fileName, {LIST(TALVERO_LAZY_SYMBOL)});                               \
        return opened;                                                                                                 \
    }

namespace talvero {

class LazyLibrary {
public:
    struct Symbol {
        template <typename F>
        Symbol(const char* n, F* slot) : name(n), address(slot), size(sizeof(F))
        {
        }
        const char* name;
        void* address;  // a function pointer, filled from the library
        size_t size;
    };

    // Opens `fileName` (found the way the dynamic loader finds libraries) and fills every
    // symbol; when the file or one of the names is missing, isOpen() is false and error()
    // says so in Spanish. The library stays open until the program ends.
    LazyLibrary(const char* fileName, std::initializer_list<Symbol> symbols);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    QString m_error;
};

}  // namespace talvero
