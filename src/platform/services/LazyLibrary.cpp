#include "platform/services/LazyLibrary.h"

#include <cstring>
#include <dlfcn.h>

namespace talvero {

LazyLibrary::LazyLibrary(const char* fileName, std::initializer_list<Symbol> symbols)
{
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QStringLiteral("No se pudo cargar la biblioteca %1: %2")
                      .arg(QString::fromLocal8Bit(fileName), QString::fromLocal8Bit(dlerror()));
        return;
    }
    for (const Symbol& s : symbols) {
        void* address = dlsym(handle, s.name);
        if (!address) {
            m_error = QStringLiteral("La biblioteca %1 no tiene la función %2")
                          .arg(QString::fromLocal8Bit(fileName), QString::fromLatin1(s.name));
            return;
        }
        static_assert(sizeof(void*) == sizeof(void (*)()));
        std::memcpy(s.address, &address, s.size);
    }
}

}  // namespace talvero
