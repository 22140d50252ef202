// Placeholder bodies while the engineers fill in their parts; this file goes when they are done.
#pragma once
#include <stdexcept>
[[noreturn]] inline void notBuilt(const char* what) { throw std::logic_error(std::string("not built yet: ") + what); }
