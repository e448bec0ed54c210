#include "commonVrell/textstyles/NorlaSingleValueAttr.h"

NorlaSingleValueAttr::NorlaSingleValueAttr(NorlaStyle* style, const XMLCh* name, const NorlaValueRule& rule)
    : NorlaAttributes(style, name), rule_(rule)
{
}

bool NorlaSingleValueAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document,
                                  xercesc::DOMNode* parent)
{
    // Neighbouring runs mostly share a value: its text is made once.
    auto value = ValueAt(rule_.hostClass, textIndex);
    if (value != lastValue_)
    {
        currentValue_ = value ? rule_.write(*value) : std::wstring();
        lastValue_ = std::move(value);
    }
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
