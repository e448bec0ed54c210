#include "commonVrell/textstyles/NorlaSingleValueAttr.h"

NorlaSingleValueAttr::NorlaSingleValueAttr(NorlaStyle* style, const XMLCh* name, const NorlaValueRule& rule)
    : NorlaAttributes(style, name), rule_(rule)
{
}

bool NorlaSingleValueAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (auto value = ValueAt(rule_.hostClass, textIndex))
        currentValue_ = rule_.write(*value);
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaSingleValueAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaSingleValueAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    // A rule without a reader is written only; its value is not applied.
    if (rule_.read != nullptr)
        list[rule_.hostClass] = rule_.read(heldValue_);
    return pending_;
}
