/*
 * Builds the exceptions' messages and codes, and turns any std::exception into diagnostic text.
 * DescribeException starts from the runtime type and what(), then uses dynamic_cast to add what
 * the program's own classes carry, leaving out fields that are not set. Exceptions from elsewhere
 * therefore still give a type and usually a message.
 */
#include "common/NorlaException.h"

#include "common/TextConversions.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

NorlaException::NorlaException(const std::wstring& message) : message_(WideToUtf8(message)) {}

// The message stays empty here, through the protected default constructor of NorlaException, so
// DescribeException writes no what() line.
NorlaSoapException::NorlaSoapException(SCErrorTypes code)
{
    SetCode(code);
}

NorlaSoapException::NorlaSoapException(SCErrorTypes code, std::string message)
    : NorlaException(std::move(message))
{
    SetCode(code);
}

NorlaSoapException::NorlaSoapException(SCErrorTypes code, const std::wstring& message)
    : NorlaException(message)
{
    SetCode(code);
}

namespace
{
std::string TypeName(const std::exception& exception)
{
    // Through a reference to a polymorphic class, typeid names the class actually thrown, not
    // std::exception.
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangled name is allocated with malloc, so std::free must release it. If demangling
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
} // namespace

std::string DescribeException(const std::exception& exception)
{
    std::string text = "exception: " + TypeName(exception);
    const char* what = exception.what();
    if (what != nullptr && *what != '\0')
        text += std::string("\nwhat(): ") + what;

    if (const auto* norla = dynamic_cast<const NorlaException*>(&exception))
    {
        if (norla->Code())
            text += fmt::format("\nerror_code: {} ({})", static_cast<int32_t>(*norla->Code()),
                                GetErrorTypeName(*norla->Code()));
        if (norla->Additional())
            text += "\nadditional: " + *norla->Additional();
    }
    // A cast of its own, because a class may derive from the base without being a NorlaException.
    if (const auto* base = dynamic_cast<const NorlaBaseException*>(&exception))
    {
        const char* file = base->ThrowFile();
        // Leaves the line out both for an exception that never got a throw site (null, 0) and for
        // one thrown with a null location ("", 0).
        if (file != nullptr && *file != '\0' && base->ThrowLine() != 0)
        {
            text += fmt::format("\nthrow_site: {}:{}", file, base->ThrowLine());
            const char* function = base->ThrowFunction();
            if (function != nullptr && *function != '\0')
                text += std::string(" in ") + function;
        }
    }
    return text;
}
