#pragma once
// A document whose whole contents follow from one number, its generation: a large and a small
// black-box payload, a second large one in even generations, a property and a set of frames. A
// save interrupted between two generations shows as a document that is neither (a payload or a
// frame of the other one). Every other save drops half the document, so saves that write their
// changes alternate with saves that write the smaller document whole.

#include "host/model/Document.h"

#include <random>
#include <string>

namespace generationdoc
{
constexpr uint32_t kBulkKey = 0xB0B0;
constexpr uint32_t kSmallKey = 0x5A11;
constexpr uint32_t kSpareKey = 0x5BA5;
constexpr std::size_t kBulkSize = 3 << 20;
inline const juce::Identifier generationId{"generation"};

inline juce::MemoryBlock Payload(juce::int64 generation, std::size_t size)
{
    juce::MemoryBlock bytes(size);
    std::mt19937_64 random(static_cast<uint64_t>(generation) * 7919 + size);
    auto* words = static_cast<uint64_t*>(bytes.getData());
    for (std::size_t i = 0; i < size / sizeof(uint64_t); ++i)
        words[i] = random();
    return bytes;
}

inline std::wstring FrameName(juce::int64 generation, int index)
{
    return L"frame " + std::to_wstring(generation) + L"." + std::to_wstring(index);
}

inline int FrameCount(juce::int64 generation)
{
    return static_cast<int>(generation % 4) + 1;
}

inline bool HasSpare(juce::int64 generation)
{
    return generation % 2 == 0;
}

// Makes the document generation `generation` (from any other generation, or a new document).
inline void Apply(host::Document& doc, juce::int64 generation)
{
    if (doc.GetLayers().empty())
        doc.CreateLayer(L"Layer");
    if (doc.GetSpreads().empty())
        doc.CreateSpread();
    const host::UID spread = doc.GetSpreads().front();
    doc.SetProperty(host::Database::kRootUID, generationId, generation);
    doc.SetBlackBoxData(host::Database::kRootUID, kBulkKey, Payload(generation, kBulkSize));
    doc.SetBlackBoxData(host::Database::kRootUID, kSmallKey, Payload(generation, 1000));
    if (HasSpare(generation))
        doc.SetBlackBoxData(host::Database::kRootUID, kSpareKey, Payload(-generation, kBulkSize));
    else
        doc.RemoveBlackBoxData(host::Database::kRootUID, kSpareKey);
    for (const host::UID item : doc.GetPageItems(spread))
        doc.DeleteObject(item);
    for (int i = 0; i < FrameCount(generation); ++i)
    {
        const host::UID frame =
            doc.CreateFrame(spread, doc.GetLayers().front(), {double(i), double(generation % 1000), 10, 10},
                            host::FrameContent::Text);
        doc.SetObjectName(frame, FrameName(generation, i));
    }
}

// What is wrong with the document as a whole generation; empty when it is one.
inline std::string Problem(const host::Document& doc)
{
    const juce::int64 generation = doc.GetProperty(host::Database::kRootUID, generationId, -1);
    if (generation < 0)
        return "no generation";
    if (doc.GetBlackBoxData(host::Database::kRootUID, kBulkKey) != Payload(generation, kBulkSize))
        return "the large payload is of another generation";
    if (doc.GetBlackBoxData(host::Database::kRootUID, kSmallKey) != Payload(generation, 1000))
        return "the small payload is of another generation";
    const auto spare = doc.GetBlackBoxData(host::Database::kRootUID, kSpareKey);
    if (HasSpare(generation) ? spare != Payload(-generation, kBulkSize) : spare.has_value())
        return "the second large payload is of another generation";
    const std::vector<host::UID> frames = doc.GetPageItems(doc.GetSpreads().front());
    if (static_cast<int>(frames.size()) != FrameCount(generation))
        return "the frames are of another generation";
    for (int i = 0; i < FrameCount(generation); ++i)
        if (doc.GetObjectName(frames[static_cast<std::size_t>(i)]) != FrameName(generation, i))
            return "a frame is of another generation";
    return {};
}
} // namespace generationdoc
