/*
 * Draws the share of pages that have reached the final stage as a percentage, followed by a bar
 * with one coloured segment per pending stage and the finished pages at the end. PaintPageProgress
 * does the sums, PaintPercent writes the number and OpaqueRgb turns the stored stage colours into
 * JUCE ones.
 */
#include "ui/displays/TarvoPageProgressPainter.h"

#include "common/ui/TarvoColourId.h"
#include "soap/lookups/TarvoCEManager.h"

#include <fmt/format.h>

juce::Colour OpaqueRgb(int32_t packed)
{
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the top byte is ignored:
    // 0xFF8000 gives 255, 128, 0.
    const auto bits = static_cast<uint32_t>(packed);
    return juce::Colour(static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
                        static_cast<uint8_t>(bits & 0xFF));
}

void PaintPercent(juce::Graphics& g, int x, int y, int height, int percent)
{
    g.setFont(juce::Font(15.0f));
    g.setColour(juce::LookAndFeel::getDefaultLookAndFeel().findColour(
        percent == 100 ? TarvoColourId::ProgressComplete : TarvoColourId::ProgressIncomplete));
    g.drawText(fmt::format("{:d}%", percent), x, y, 40, height, juce::Justification::centredRight, false);
}

void PaintPageProgress(juce::Graphics& g, int x, int y, int width, int height, int32_t ceId,
                       const std::vector<TarvoItem::PageStageInfo>& stages)
{
    TarvoCEManager& workflows = TarvoCEManager::Instance();
    const int32_t finalStage = workflows.GetFinalPageStage(ceId);
    int64_t total = 0;
    int64_t done = 0;
    std::vector<const TarvoItem::PageStageInfo*> pending;
    for (const TarvoItem::PageStageInfo& stage : stages)
    {
        total += stage.GetPageCount();
        if (workflows.GetEffectivePageStage(ceId, stage.GetStageId()) == finalStage)
            done += stage.GetPageCount();
        else
            pending.push_back(&stage);
    }
    // Percentages and bar widths divide by the total.
    if (total <= 0)
        return;
    // The division rounds down, so 199 of 200 pages show 99% and the colour for 100 waits for the
    // last page.
    if (!pending.empty() || done > 0)
        PaintPercent(g, x, y, height, static_cast<int>(done * 100 / total));
    // The text takes 40 pixels and a gap 4; a cell no wider than that shows the number alone.
    const int barWidth = width - 44;
    if (barWidth <= 0)
        return;
    int64_t at = x + 44;
    for (const TarvoItem::PageStageInfo* stage : pending)
    {
        // Each segment rounds down: three equal stages in a bar of 100 get 33 each and leave one
        // pixel unpainted.
        const int64_t segment = stage->GetPageCount() * barWidth / total;
        g.setColour(OpaqueRgb(workflows.GetPageStageColour(ceId, stage->GetStageId())));
        g.fillRect(static_cast<int>(at), y, static_cast<int>(segment), height);
        at += segment;
    }
    if (done > 0)
    {
        g.setColour(OpaqueRgb(workflows.GetPageStageColour(ceId, finalStage)));
        g.fillRect(static_cast<int>(at), y, static_cast<int>(barWidth * done / total), height);
    }
}
