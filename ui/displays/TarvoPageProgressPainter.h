#pragma once
// The page-progress cell of a publication instance or an object function: the share of its
// pages in the workflow's final page stage as a percentage, then a bar with one segment per
// unfinished stage and one for the finished pages, each in its stage's colour.

#include "ui/items/TarvoItem.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Nothing is drawn for a summary whose pages add up to 0.
void PaintPageProgress(juce::Graphics& g, int x, int y, int width, int height, int32_t ceId,
                       const std::vector<TarvoItem::PageStageInfo>& stages);
// The percentage text in green at 100, red below, right-aligned in the 40 pixels from x.
void PaintPercent(juce::Graphics& g, int x, int y, int height, int percent);
// A packed 0xRRGGBB as an opaque colour.
juce::Colour OpaqueRgb(int32_t packed);
