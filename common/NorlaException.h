#pragma once
// The program's exception family. The throw site lives once, in the virtual base.

#include "common/SCErrorTypes.h"

#include <exception>
#include <optional>
#include <source_location>
#include <string>

class NorlaBaseException : public std::exception
{
public:
    const char* ThrowFile() const noexcept { return throwFile_; }
    int32_t ThrowLine() const noexcept { return throwLine_; }
    const char* ThrowFunction() const noexcept { return throwFunction_; }
    void SetThrowSite(const char* file, int32_t line, const char* function) noexcept
    {
        throwFile_ = file;
        throwLine_ = line;
        throwFunction_ = function;
    }

private:
    const char* throwFile_ = nullptr; // static text, not owned
    int32_t throwLine_ = 0;
    const char* throwFunction_ = nullptr; // static text, not owned
};

class NorlaException : public virtual NorlaBaseException
{
public:
    explicit NorlaException(const std::wstring& message);
    explicit NorlaException(std::string message) : message_(std::move(message)) {}
    explicit NorlaException(const char* message) : message_(message != nullptr ? message : "") {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

    const std::optional<SCErrorTypes>& Code() const noexcept { return code_; }
    void SetCode(SCErrorTypes code) { code_ = code; }
    const std::optional<std::string>& Additional() const noexcept { return additional_; }
    void SetAdditional(std::string text) { additional_ = std::move(text); }

protected:
    NorlaException() = default;

private:
    std::string message_;
    std::optional<SCErrorTypes> code_;
    std::optional<std::string> additional_;
};

class NorlaAIException : public virtual NorlaException
{
public:
    explicit NorlaAIException(std::string message) : NorlaException(std::move(message)) {}
};

class NorlaSoapException : public virtual NorlaException
{
public:
    explicit NorlaSoapException(SCErrorTypes code);
    NorlaSoapException(SCErrorTypes code, std::string message);
    NorlaSoapException(SCErrorTypes code, const std::wstring& message);
};

class NorlaImportImageException : public virtual NorlaException
{
public:
    explicit NorlaImportImageException(const std::wstring& message) : NorlaException(message) {}
};

// Stores the throw site in the exception and throws it as its own class.
// A null location leaves empty texts and line 0.
template <class E>
[[noreturn]] void ThrowWithLocation(E exception, const std::source_location* location)
{
    if (location != nullptr)
        exception.SetThrowSite(location->file_name(), static_cast<int32_t>(location->line()),
                               location->function_name());
    else
        exception.SetThrowSite("", 0, "");
    throw exception;
}

template <class E>
[[noreturn]] void ThrowWithLocation(E exception,
                                    const std::source_location& location = std::source_location::current())
{
    ThrowWithLocation(std::move(exception), &location);
}

// The diagnostic text of an exception: type, what(), code, additional text and throw site,
// one per line, without a trailing line feed.
std::string DescribeException(const std::exception& exception);
