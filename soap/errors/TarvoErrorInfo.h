#pragma once
// One detail line of an error: a code and its text.

#include <cstdint>
#include <string>

class TarvoErrorInfo
{
public:
    TarvoErrorInfo(int32_t code, std::wstring text) : text_(std::move(text)), code_(code) {}
    virtual ~TarvoErrorInfo() = default;
    TarvoErrorInfo(const TarvoErrorInfo&) = default;
    TarvoErrorInfo& operator=(const TarvoErrorInfo&) = default;

    const std::wstring& GetText() const { return text_; }
    int32_t GetCode() const { return code_; }

private:
    std::wstring text_;
    int32_t code_;
};
