// Compiled only where the C library or C++ runtime lacks these symbols.
//
// Debian builds the VST 3 SDK libraries with a newer GCC and glibc than Debian 12 has.
// Their objects refer to three symbols that only those newer versions define. On older
// systems we supply equivalents; on newer ones the configure check leaves this file out
// so that the real definitions are linked.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" {

#ifndef BRAK_HAVE_ISOC23
// glibc 2.38 renamed the C23-conforming sscanf/strtol (binary prefixes); the SDK never
// parses such input, so the classic functions are equivalent here.
__attribute__ ((visibility ("hidden"))) int __isoc23_sscanf (const char* s, const char* format,
                                                            ...)
{
	va_list args;
	va_start (args, format);
	const int result = std::vsscanf (s, format, args);
	va_end (args);
	return result;
}

__attribute__ ((visibility ("hidden"))) long __isoc23_strtol (const char* s, char** end, int base)
{
	return std::strtol (s, end, base);
}
#endif

#ifndef BRAK_HAVE_CXA_CALL_TERMINATE
void* __cxa_begin_catch (void*) noexcept;

// GCC 14 calls this when an exception escapes a noexcept function: begin the catch of
// the given exception so that the terminate handler can inspect it, then terminate.
__attribute__ ((visibility ("hidden"), noreturn)) void __cxa_call_terminate (void* exception) noexcept
{
	if (exception)
		__cxa_begin_catch (exception);
	std::terminate ();
}
#endif

} // extern "C"
