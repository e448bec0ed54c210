/*
 * Pairs each icon's bytes with their length, so that JuceIcons can load them into paths.
 */
#pragma once
// The item icons as compiled path data (JUCE's binary path format, non-zero winding).

#include <cstddef>

namespace JuceIconsData
{
// The arrays are declared without a bound, so sizeof cannot be used on them here and the length
// comes as a separate constant. The extern matters: a const at namespace scope would otherwise be
// local to each source file.
extern const unsigned char publication[];
extern const std::size_t publicationSize;
extern const unsigned char instanceGroup[];
extern const std::size_t instanceGroupSize;
extern const unsigned char publicationInstance[];
extern const std::size_t publicationInstanceSize;
extern const unsigned char objectFunction[];
extern const std::size_t objectFunctionSize;
extern const unsigned char page[];
extern const std::size_t pageSize;
extern const unsigned char informationEntity[];
extern const std::size_t informationEntitySize;
extern const unsigned char task[];
extern const std::size_t taskSize;
extern const unsigned char objectFunctionAlternate[];
extern const std::size_t objectFunctionAlternateSize;
extern const unsigned char noImage[];
extern const std::size_t noImageSize;
extern const unsigned char binary[];
extern const std::size_t binarySize;
extern const unsigned char user[];
extern const std::size_t userSize;
} // namespace JuceIconsData
