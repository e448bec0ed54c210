#include "plugin/NorlaAnnotScriptCommand.h"

#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"
#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "soap/session/TarvoLoginData.h"

#include "common/TextConversions.h"
#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace
{
using Words = std::vector<std::string>;

host::Document& FrontDocument()
{
    auto* session = host::GetExecutionContextSession();
    host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
    if (front == nullptr)
        throw std::runtime_error("annot: no front document");
    return *front;
}

double Number(const std::string& word)
{
    std::size_t used = 0;
    const double value = std::stod(word, &used);
    if (used != word.size())
        throw std::runtime_error("annot: not a number: " + word);
    return value;
}

NorlaAnnotShapeList& ListOf(host::Document& document, const std::string& index, host::UID& spread)
{
    const auto spreads = document.GetSpreads();
    const auto n = static_cast<std::size_t>(Number(index));
    if (n >= spreads.size())
        throw std::runtime_error("annot: no spread " + index);
    spread = spreads[n];
    NorlaAnnotShapeList* list = SpreadAnnotations(document, spread);
    if (list == nullptr)
        throw std::runtime_error("annot: the spread has no annotation list");
    return *list;
}

// The author and style a tool gives a new shape.
void MakeOwn(NorlaAnnotShape& shape, host::UID spread)
{
    const NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    const TarvoLoginData& login = TarvoLoginData::Instance();
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        shape.SetAuthor(0, login.GetUserName(), NorlaLocalLoginUtils::GetInstance().GetLocalPassword());
    else
        shape.SetAuthor(login.GetUserId(),
                        login.GetAuthorName().empty() ? login.GetUserName() : login.GetAuthorName(), L"");
    shape.SetColor(defaults.GetLineColor());
    shape.SetLineWidth(defaults.GetLineWidth());
    shape.SetSpreadUID(static_cast<int32_t>(spread));
    shape.Touch();
}

void Add(const Words& w, std::ostream& out)
{
    if (w.size() < 4)
        throw std::runtime_error("annot add: note or curve, then the spread");
    host::Document& document = FrontDocument();
    host::UID spread = 0;
    NorlaAnnotShapeList& list = ListOf(document, w[3], spread);
    if (w[2] == "note" && w.size() >= 8)
    {
        auto* note = new NorlaAnnotTextShape(Number(w[4]), Number(w[5]), Number(w[6]), Number(w[7]));
        std::string text;
        for (std::size_t i = 8; i < w.size(); ++i)
            text += (i > 8 ? " " : "") + w[i];
        const NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
        note->SetText(Utf8ToWide(text));
        note->SetFontSize(defaults.GetFontSize());
        note->SetBackgroundColor(defaults.GetBackgroundColor());
        note->SetTextColor(defaults.GetTextColor());
        MakeOwn(*note, spread);
        list.Add(note);
    }
    else if (w[2] == "curve" && w.size() >= 8 && w.size() % 2 == 0)
    {
        auto* curve = new NorlaAnnotBezier(Number(w[4]), Number(w[5]));
        for (std::size_t i = 6; i + 1 < w.size(); i += 2)
            curve->AddPoint(Number(w[i]), Number(w[i + 1]));
        MakeOwn(*curve, spread);
        list.Add(curve);
    }
    else
        throw std::runtime_error("annot add: note SPREAD X Y W H TEXT or curve SPREAD X1 Y1 X2 Y2 ...");
    out << "annot: added\n";
}

void Dump(const Words&, std::ostream& out)
{
    host::Document& document = FrontDocument();
    const auto spreads = document.GetSpreads();
    for (std::size_t i = 0; i < spreads.size(); ++i)
    {
        NorlaAnnotShapeList* list = SpreadAnnotations(document, spreads[i]);
        if (list == nullptr)
            continue;
        std::vector<NorlaAnnotShape*> all;
        std::vector<NorlaAnnotShape*> removed;
        list->AppendAll(all);
        list->AppendRemoved(removed);
        const auto line = [&](NorlaAnnotShape* shape, const char* state)
        {
            double x = 0, y = 0, w = 0, h = 0;
            shape->GetBounds(x, y, w, h);
            out << fmt::format(
                "annot: spread {} {} bounds {:g} {:g} {:g} {:g} author {} \"{}\" created {} modified {} {}",
                i, shape->GetKind() == kAnnotTextShape ? "note" : "curve", x, y, w, h, shape->GetAuthorId(),
                WideToUtf8(shape->GetAuthorName()), shape->GetCreated(), shape->GetModified(), state);
            if (const auto* note = dynamic_cast<NorlaAnnotTextShape*>(shape))
                out << " text \"" << WideToUtf8(note->GetText()) << "\"";
            out << "\n";
        };
        for (NorlaAnnotShape* shape : all)
            line(shape, shape->IsSelected() ? "selected" : "shown");
        for (NorlaAnnotShape* shape : removed)
            line(shape, "removed");
    }
    out << "annot: end\n";
}

void SaveOrLoad(const Words& w, std::ostream& out)
{
    NorlaAnnotDoc annotations(FrontDocument());
    const bool save = w[1] == "save";
    const bool done = save ? annotations.SaveSideFile() : annotations.LoadSideFile();
    if (done)
        out << "annot: " << (save ? "saved " : "loaded ") << WideToUtf8(annotations.GetSideFilePath())
            << "\n";
    else
        out << "annot: not " << (save ? "saved" : "loaded") << "\n";
}

void Select(const Words& w, std::ostream& out)
{
    if (w.size() != 4)
        throw std::runtime_error("annot select: SPREAD N");
    host::UID spread = 0;
    NorlaAnnotShapeList& list = ListOf(FrontDocument(), w[2], spread);
    std::vector<NorlaAnnotShape*> all;
    list.AppendAll(all);
    const auto n = static_cast<std::size_t>(Number(w[3]));
    if (n >= all.size())
        throw std::runtime_error("annot select: no shape " + w[3]);
    list.Select(all[n]);
    out << "annot: selected\n";
}
} // namespace

void RunAnnotScriptCommand(const std::vector<std::string>& words, std::ostream& out)
{
    static const std::map<std::string, std::function<void(const Words&, std::ostream&)>> commands = {
        {"add", Add}, {"dump", Dump}, {"save", SaveOrLoad}, {"load", SaveOrLoad}, {"select", Select}};
    const auto found = words.size() > 1 ? commands.find(words[1]) : commands.end();
    if (found == commands.end())
        throw std::runtime_error("annot: dump, save, load, add or select");
    found->second(words, out);
}
