#include "commonVrell/annotations/NorlaAnnotDoc.h"

#include "commonVrell/annotations/CanEditAnnotation.h"
#include "session/api/ITarvoAnnotationList.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/NorlaSerializer.h"
#include "common/TextConversions.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/model/Document.h"

#include <filesystem>
#include <stdexcept>

namespace
{
NorlaAnnotDoc::Invalidator& CurrentInvalidator()
{
    static NorlaAnnotDoc::Invalidator invalidator;
    return invalidator;
}

host::Document& DocumentOf(host::HostObject* boss)
{
    auto* document = dynamic_cast<host::DocumentHostObject*>(boss);
    if (document == nullptr)
        throw std::invalid_argument("the annotations of a document are made on the document's host object");
    return document->GetDocument();
}
} // namespace

NorlaAnnotDoc::NorlaAnnotDoc(host::HostObject* boss) : NorlaAnnotDoc(DocumentOf(boss)) {}

NorlaAnnotShapeList* SpreadAnnotations(host::Document& document, host::UID spread)
{
    if (document.GetType(spread) != host::ObjectType::Spread)
        return nullptr;
    // The interface is only a way to the list, which the session keeps.
    const auto list = host::QueryObjectInterface<ITarvoAnnotationList>(
        {&document, spread}, tarvo::session::kSpreadAnnotationListIID);
    return list != nullptr ? &list->GetList() : nullptr;
}

void NorlaAnnotDoc::SetInvalidator(Invalidator invalidator)
{
    CurrentInvalidator() = std::move(invalidator);
}

void NorlaAnnotDoc::ForEachList(const std::function<void(host::UID, NorlaAnnotShapeList&)>& visit)
{
    for (host::UID spread : document_.GetSpreads())
        if (NorlaAnnotShapeList* list = SpreadAnnotations(document_, spread))
            visit(spread, *list);
}

void NorlaAnnotDoc::ChangeSelection(void (NorlaAnnotShapeList::*change)())
{
    ForEachList(
        [this, change](host::UID, NorlaAnnotShapeList& list)
        {
            const auto selected = list.CopySelected();
            (list.*change)();
            for (NorlaAnnotShape* shape : selected)
                InvalidateShape(shape);
        });
}

void NorlaAnnotDoc::DeselectAll()
{
    ChangeSelection(&NorlaAnnotShapeList::ClearSelection);
}

void NorlaAnnotDoc::DeleteSelected()
{
    ChangeSelection(&NorlaAnnotShapeList::DeleteSelected);
}

void NorlaAnnotDoc::GetAll(std::vector<NorlaAnnotShape*>& shapes)
{
    ForEachList([&](host::UID, NorlaAnnotShapeList& list) { list.AppendAll(shapes); });
}

void NorlaAnnotDoc::GetRemoved(std::vector<NorlaAnnotShape*>& shapes)
{
    ForEachList([&](host::UID, NorlaAnnotShapeList& list) { list.AppendRemoved(shapes); });
}

void NorlaAnnotDoc::GetSelected(std::vector<NorlaAnnotShape*>& shapes)
{
    ForEachList(
        [&](host::UID, NorlaAnnotShapeList& list)
        {
            const auto selected = list.CopySelected();
            shapes.insert(shapes.end(), selected.begin(), selected.end());
        });
}

bool NorlaAnnotDoc::CanEditSelection()
{
    std::vector<NorlaAnnotShape*> selected;
    GetSelected(selected);
    for (const NorlaAnnotShape* shape : selected)
        if (!CanEditAnnotation(*shape))
            return false;
    return true;
}

void NorlaAnnotDoc::InvalidateShape(NorlaAnnotShape* shape)
{
    if (shape == nullptr || !CurrentInvalidator())
        return;
    double x = 0, y = 0, w = 0, h = 0;
    shape->GetInvalidBounds(x, y, w, h);
    CurrentInvalidator()(document_, static_cast<host::UID>(shape->GetSpreadUID()), x, y, w + 1, h + 1);
}

void NorlaAnnotDoc::ClearAll()
{
    ForEachList([](host::UID, NorlaAnnotShapeList& list) { list.Clear(); });
}

std::wstring NorlaAnnotDoc::GetFilePath()
{
    if (document_.GetFile() == juce::File())
        return {};
    std::filesystem::path side(document_.GetFile().getFullPathName().toStdString());
    side.replace_extension(".mvl");
    return PathToWide(side);
}

bool NorlaAnnotDoc::Write(NorlaSerializer& s)
{
    const std::vector<host::UID> spreads = document_.GetSpreads();
    if (!s.WriteUInt32(static_cast<uint32_t>(spreads.size())))
        return false;
    for (host::UID spread : spreads)
    {
        NorlaAnnotShapeList* list = SpreadAnnotations(document_, spread);
        if (!s.WriteInt32(static_cast<int32_t>(spread)) || list == nullptr || !list->Write(s))
            return false;
    }
    return true;
}

bool NorlaAnnotDoc::Read(NorlaSerializer& s)
{
    int32_t count = 0;
    if (!s.ReadInt32(count))
        return false;
    // Every spread's record is read aside first: a file that is cut short, or that names a
    // spread which is gone, changes no list.
    std::vector<std::pair<NorlaAnnotShapeList*, std::unique_ptr<NorlaAnnotShapeList>>> read;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t uid = 0;
        if (!s.ReadInt32(uid))
            return false;
        NorlaAnnotShapeList* list = SpreadAnnotations(document_, static_cast<host::UID>(uid));
        if (list == nullptr)
            return false;
        std::unique_ptr<NorlaAnnotShapeList> shapes = list->NewEmpty();
        if (!shapes->Read(s))
            return false;
        read.emplace_back(list, std::move(shapes));
    }
    for (auto& [list, shapes] : read)
        list->TakeShapesFrom(*shapes);
    return true;
}
