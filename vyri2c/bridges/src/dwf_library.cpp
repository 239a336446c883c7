/*
 * Loads the Digilent WaveForms library at run time and binds the functions the program calls.
 * load_dwf_library opens the file through the platform's loader, then looks up each function by
 * name and stores it in a slot of the returned object. A library that does not open, or lacks one
 * of the functions, ends in a ConnectionError, so a caller gets a fully bound object or none.
 */
#include "vyri2c/bridges/dwf_library.hpp"

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vyri2c {

namespace {

constexpr const char* DWF_FIX = "install Digilent's WaveForms software, which provides it";

#if defined(_WIN32)

std::shared_ptr<void> open_library(const std::string& file) {
    HMODULE module = LoadLibraryA(file.c_str());
    if (!module) {
        throw ConnectionError(
            fmt::format("cannot load the Digilent device library {}: error {}; {}", file, GetLastError(), DWF_FIX));
    }
    // The deleter gives the library back to the loader when the last copy of the pointer goes, so
    // functions taken from it must not be called after that.
    return {module, [](void* m) { FreeLibrary(static_cast<HMODULE>(m)); }};
}

void* find_symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

#else

std::shared_ptr<void> open_library(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw ConnectionError(fmt::format("cannot load the Digilent device library {}: {}; {}", file, dlerror(), DWF_FIX));
    return {handle, [](void* h) { dlclose(h); }};
}

void* find_symbol(void* library, const char* name) { return dlsym(library, name); }

#endif

template <class Signature>
void resolve(const std::shared_ptr<void>& library, const std::string& file, const char* name,
             std::function<Signature>& slot) {
    void* symbol = find_symbol(library.get(), name);
    if (!symbol) throw ConnectionError(fmt::format("the Digilent device library {} has no function {}", file, name));
    // The loader knows only the name, so nothing checks this cast: Signature must match the
    // function's real C signature.
    slot = reinterpret_cast<Signature*>(symbol);
}

}  // namespace

std::string dwf_library_file() {
#if defined(_WIN32)
    return "dwf.dll";
#elif defined(__APPLE__)
    return "/Library/Frameworks/dwf.framework/dwf";
#else
    return "libdwf.so";
#endif
}

std::shared_ptr<DwfLibrary> load_dwf_library(const std::string& file) {
    auto dwf = std::make_shared<DwfLibrary>();
    dwf->library = open_library(file);
// #NAME becomes the string looked up, so a member must be spelled exactly like the exported
// function.
#define VYR_RESOLVE(NAME) resolve(dwf->library, file, #NAME, dwf->NAME)
    VYR_RESOLVE(FDwfDeviceConfigOpen);
    VYR_RESOLVE(FDwfAnalogIOChannelNodeSet);
    VYR_RESOLVE(FDwfAnalogIOEnableSet);
    VYR_RESOLVE(FDwfDigitalI2cRateSet);
    VYR_RESOLVE(FDwfDigitalI2cSclSet);
    VYR_RESOLVE(FDwfDigitalI2cSdaSet);
    VYR_RESOLVE(FDwfDigitalI2cClear);
    VYR_RESOLVE(FDwfDigitalI2cWriteRead);
    VYR_RESOLVE(FDwfDigitalI2cWrite);
    VYR_RESOLVE(FDwfDeviceCloseAll);
#undef VYR_RESOLVE
    return dwf;
}

}  // namespace vyri2c
