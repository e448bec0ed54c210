#pragma once
// Writing attributes into a DOM document and reading back the instructions written.

#include "commonVrell/textstyles/NorlaTextStyle.h"

#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace textstyles_test
{
using Instruction = std::pair<std::wstring, std::wstring>;
using Instructions = std::vector<Instruction>;

class Dom
{
public:
    Dom();
    ~Dom();
    xercesc::DOMDocument* Document() { return dom_; }
    xercesc::DOMElement* Root();
    // Every processing instruction under the root, in document order, at any depth.
    Instructions Written() const;
    // The instructions, then forgets them.
    Instructions Take();

private:
    xercesc::DOMDocument* dom_;
};

// The instructions of one target.
Instructions Only(const Instructions& all, const std::wstring& target);
std::vector<std::wstring> Targets(const Instructions& all);
} // namespace textstyles_test
