#include "platform/libpng_loader.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/fatal_error.h"

namespace pm {

namespace {

FileError CannotLoad(const char* name) {
  const char* why = dlerror();
  return FileError{kBadFileMode,
                   std::string("cannot load ") + name + ": " + (why != nullptr ? why : "no reason given")};
}

}  // namespace

Result<Libpng> LoadLibpngFrom(const char* name) {
  // RTLD_NOW: a library that lacks a function its own code needs fails here,
  // as one failed operation, not later inside a call the codec cannot undo.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return CannotLoad(name);
  Libpng libpng;
  bool complete = true;
  const auto resolve = [&](auto& member, const char* function) {
    if (!complete) return;
    dlerror();
    void* address = dlsym(library, function);
    if (address == nullptr) {
      complete = false;
      return;
    }
    member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(address);
  };
#define PM_LIBPNG_RESOLVE(member, function) resolve(libpng.member, #function);
  PM_LIBPNG_FUNCTIONS(PM_LIBPNG_RESOLVE)
#undef PM_LIBPNG_RESOLVE
  if (!complete) {
    FileError error = CannotLoad(name);
    dlclose(library);
    return error;
  }
  return libpng;
}

const Result<Libpng>& LoadLibpng() {
  static const Result<Libpng> loaded = LoadLibpngFrom(kLibpngName);
  return loaded;
}

}  // namespace pm
