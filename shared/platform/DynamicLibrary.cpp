/*
 * Thin wrappers over the dlopen family that accept a null handle.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

LibraryHandle PlatformLoadLibrary(const char* szPath)
{
    return dlopen(szPath, RTLD_NOW | RTLD_LOCAL);
}

void* PlatformGetProcAddress(LibraryHandle hLibrary, const char* szName)
{
    // On Linux a null handle equals RTLD_DEFAULT, and dlsym would search the global scope instead.
    if (!hLibrary)
        return nullptr;
    return dlsym(hLibrary, szName);
}

void PlatformFreeLibrary(LibraryHandle hLibrary)
{
    if (hLibrary)
        dlclose(hLibrary);
}

const char* PlatformLibraryErrorText()
{
    const char* szError = dlerror();
    return szError ? szError : "";
}
