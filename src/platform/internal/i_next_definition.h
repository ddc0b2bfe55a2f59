// The library's calls that the platform files take in its place (the
// program's definitions come before the X libraries' in the dynamic link)
// reach the libraries' own through this.
#ifndef KINDREL_I_NEXT_DEFINITION_H
#define KINDREL_I_NEXT_DEFINITION_H

#include <dlfcn.h>

// The X library's own function of that name.
template <class F> static F real(F, const char *name) {
    static_assert(sizeof(F) == sizeof(void *), "a function pointer");
    return (F)dlsym(RTLD_NEXT, name);
}

#endif
