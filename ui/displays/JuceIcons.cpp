/*
 * Decodes the compiled icon data into paths and picks one by object kind. The first call of
 * Instance builds the shared object, whose constructor loads the whole set; later lookups just
 * return references into it, without decoding or copying.
 */
#include "ui/displays/JuceIcons.h"

#include "soap/records/TarvoObjectKind.h"
#include "ui/displays/JuceIconsData.h"

namespace
{
juce::Path Load(const unsigned char* data, std::size_t size)
{
    juce::Path path;
    path.loadPathFromData(data, size);
    return path;
}
} // namespace

JuceIcons& JuceIcons::Instance()
{
    // Built on first use; C++ makes this initialisation happen once even when threads race for it.
    static JuceIcons icons;
    return icons;
}

// Each array must be loaded with the size constant of the same name, because the loader cannot
// tell the length from the pointer.
JuceIcons::JuceIcons()
    : publication_(Load(JuceIconsData::publication, JuceIconsData::publicationSize)),
      instanceGroup_(Load(JuceIconsData::instanceGroup, JuceIconsData::instanceGroupSize)),
      publicationInstance_(Load(JuceIconsData::publicationInstance, JuceIconsData::publicationInstanceSize)),
      objectFunction_(Load(JuceIconsData::objectFunction, JuceIconsData::objectFunctionSize)),
      page_(Load(JuceIconsData::page, JuceIconsData::pageSize)),
      informationEntity_(Load(JuceIconsData::informationEntity, JuceIconsData::informationEntitySize)),
      task_(Load(JuceIconsData::task, JuceIconsData::taskSize)),
      objectFunctionAlternate_(
          Load(JuceIconsData::objectFunctionAlternate, JuceIconsData::objectFunctionAlternateSize)),
      noImage_(Load(JuceIconsData::noImage, JuceIconsData::noImageSize)),
      binary_(Load(JuceIconsData::binary, JuceIconsData::binarySize)),
      user_(Load(JuceIconsData::user, JuceIconsData::userSize))
{
}

const juce::Path& JuceIcons::GetIconForType(int32_t kind) const
{
    switch (kind)
    {
    case kObjectKindPublication:
        return publication_;
    case kObjectKindInstanceGroup:
        return instanceGroup_;
    case kObjectKindInstancePub:
        return publicationInstance_;
    case kObjectKindObjFunc:
        return objectFunction_;
    case kObjectKindEI:
        return informationEntity_;
    case kObjectKindTask:
        return task_;
    case kObjectKindUser:
        return user_;
    case kObjectKindBinary:
        return binary_;
    // Also reached on purpose: TarvoItemDisplay::GetIcon passes 0 to get the page icon. Callers
    // therefore need no check for a missing icon.
    default:
        return page_;
    }
}
