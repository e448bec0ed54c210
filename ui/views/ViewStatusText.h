#pragma once
// State texts of the views: one XML element on one line, without a declaration.

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

inline juce::String ViewStatusText(const juce::XmlElement& element)
{
    return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// The element when the text parses and its root has the name (letter case ignored), else null.
inline std::unique_ptr<juce::XmlElement> ParseViewStatus(const std::wstring& text, const char* name)
{
    if (text.empty())
        return nullptr;
    std::unique_ptr<juce::XmlElement> root = juce::parseXML(juce::String(text.c_str()));
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(name))
        return nullptr;
    return root;
}
