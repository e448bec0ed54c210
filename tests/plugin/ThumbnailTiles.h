#pragma once
// The thumbnail tiles of an asset palette as a script shows them: where `ui dump` puts each tile,
// and how much of a tile's picture a snapshot shows in the colour of the demo fixture's binary
// images (a tile with the placeholder shows none).

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <string>
#include <vector>

// The bounds "x,y,w,h" of each thumbnail tile in a palette dump, in grid order.
inline std::vector<juce::Rectangle<int>> TileBounds(const std::string& dump)
{
    std::vector<juce::Rectangle<int>> tiles;
    const std::string tile = "TarvoThumbnailViewComp ";
    for (std::size_t at = dump.find(tile); at != std::string::npos; at = dump.find(tile, at + 1))
    {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(dump.c_str() + at + tile.size(), "%d,%d,%d,%d", &x, &y, &w, &h) == 4)
            tiles.emplace_back(x, y, w, h);
    }
    return tiles;
}

// The share of the tile's picture area (inside its margins, above its label) in the colour of the
// fixture's binary images.
inline double ShareOfPicture(const juce::Image& shot, juce::Rectangle<int> tile)
{
    const juce::Rectangle<int> picture(tile.getX() + 7, tile.getY() + 7, tile.getWidth() - 14,
                                       tile.getHeight() - 14 - 20);
    const juce::Colour blue = juce::Colours::steelblue;
    int matching = 0;
    for (int y = picture.getY(); y < picture.getBottom(); ++y)
        for (int x = picture.getX(); x < picture.getRight(); ++x)
        {
            const juce::Colour c = shot.getPixelAt(x, y);
            matching += std::abs(c.getRed() - blue.getRed()) < 24 &&
                                std::abs(c.getGreen() - blue.getGreen()) < 24 &&
                                std::abs(c.getBlue() - blue.getBlue()) < 24
                            ? 1
                            : 0;
        }
    return static_cast<double>(matching) / (picture.getWidth() * picture.getHeight());
}
