// Loading shared libraries by path.
#pragma once

/// Opaque handle of a loaded library; null when loading failed.
typedef void* LibraryHandle;

/// Loads the library at the path, resolving every symbol now and keeping them local.
LibraryHandle PlatformLoadLibrary(const char* szPath);
/// The address of the named export, or null.
void* PlatformGetProcAddress(LibraryHandle hLibrary, const char* szName);
void PlatformFreeLibrary(LibraryHandle hLibrary);
/// The loader's text for the last failed load or look-up ("" when there is none).
/// Call it right after the failed call: a later call clears it.
const char* PlatformLibraryErrorText();
