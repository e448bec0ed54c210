/*
 * Copies objects into a value tree that stands on its own, the scrap, and rebuilds them from it in
 * a document. Capture fills three children of the scrap: the objects, the root-level objects they
 * own, and entries for the swatches and styles they refer to. Paste first creates every object,
 * noting old and new UID in a ReferenceMap, and only then copies properties through that map.
 * VisitReferences is the one place that knows where UIDs sit inside property values; capturing
 * uses it to find them and pasting to replace them.
 */
#include "host/model/ObjectCopier.h"

#include "host/model/LayoutIds.h"
#include "host/model/Links.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCodec.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <set>

namespace host
{
namespace
{
namespace L = layout;

const juce::Identifier itemsNode{"Items"}, ownedNode{"Owned"}, referencesNode{"References"};

UID UIDOf(const juce::ValueTree& node)
{
    return L::VarUID(node.getProperty(ids::uid, 0));
}

// Properties whose whole value is a single UID. One that is missing here and is neither a list,
// run, range nor attribute property would be pasted with its old number, which may be another
// object in the target document.
bool IsObjectReference(const juce::Identifier& name)
{
    return name == L::story || name == L::link || name == L::resource || name == L::content ||
           name == L::attachedStory || name == L::fill || name == L::stroke || name == L::tableStyle ||
           name == L::basedOn || name == L::nextStyle;
}

// The value with every reference in it passed through the map. Runs whose style maps to none
// take the default style of their strand in `target` when one is given.
juce::var VisitReferences(const juce::Identifier& name, const juce::var& value, const codec::UIDMap& map,
                          Document* target)
{
    if (IsObjectReference(name))
        return L::UIDVar(map(L::VarUID(value)));
    if (name == L::frames)
    {
        // UIDs separated by spaces. Those that map to none are dropped, not kept as a gap: with 5
        // mapped to 40, 12 to 41 and 9 to none, "5 9 12" becomes "40 41".
        juce::StringArray out;
        for (const auto& token : juce::StringArray::fromTokens(value.toString(), " ", ""))
            if (UID mapped = map(static_cast<UID>(token.getLargeIntValue())); mapped != kInvalidUID)
                out.add(juce::String(static_cast<juce::int64>(mapped)));
        return out.joinIntoString(" ");
    }
    if (name == L::paraRuns || name == L::charRuns)
    {
        auto runs = codec::DecodeRuns(value);
        const StyleKind kind = name == L::paraRuns ? StyleKind::Paragraph : StyleKind::Character;
        for (StrandRun& run : runs)
        {
            run.style = map(run.style);
            // Collecting passes no target, so capturing never makes default styles in the document
            // it reads.
            if (run.style == kInvalidUID && target != nullptr)
                run.style = TextStyles::EnsureDefaults(*target, kind).basic;
            run.attributes = codec::MapUIDs(run.attributes, map);
        }
        return codec::EncodeRuns(runs);
    }
    if (name == L::customRanges)
    {
        auto ranges = codec::DecodeRanges(value);
        for (CustomRange& range : ranges)
            range.value = codec::MapUIDs(range.value, map);
        return codec::EncodeRanges(ranges);
    }
    // An attribute value that cannot be decoded falls through and is returned unchanged.
    if (ObjectAttributes::IsAttributeProperty(name))
        if (const auto decoded = codec::DecodeValue(value))
            return codec::EncodeValue(codec::MapUIDs(*decoded, map));
    return value;
}

// Root-level objects that the node or anything below it needs: stories of text frames and
// attached texts (with what they need in turn), links of stories and graphics, their resources.
void CollectOwned(const Document& doc, const juce::ValueTree& node, std::set<UID>& owned)
{
    const UID uid = UIDOf(node);
    const auto addLinks = [&](UID content)
    {
        // A link's resource is added with it even when it is none or shared with other links; the
        // set drops duplicates and Capture skips none.
        for (UID link : Links::GetLinks(doc, content))
        {
            owned.insert(link);
            owned.insert(Links::GetResource(doc, link));
        }
    };
    if (node.hasType(L::type::story) || node.hasType(L::type::graphic))
        addLinks(uid);
    // The result of the insert guards the recursion: a story already in the set is not walked
    // again, so stories that lead back to each other end, and a story shared by several frames is
    // captured once.
    for (const auto& property : {L::story, L::attachedStory})
        if (const UID story = L::VarUID(node.getProperty(property, 0));
            story != kInvalidUID && doc.GetType(story) == ObjectType::Story && owned.insert(story).second)
            CollectOwned(doc, doc.Find(story), owned);
    for (const auto& child : node)
        if (child.hasProperty(ids::uid))
            CollectOwned(doc, child, owned);
}

void CollectReferences(const Document& doc, const juce::ValueTree& node, juce::ValueTree& scrap)
{
    // VisitReferences serves as a reader here: the map notes each UID and hands it back unchanged,
    // and the resulting value is thrown away.
    std::vector<UID> found;
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        if (name != L::frames)
            VisitReferences(
                name, node.getProperty(name),
                [&](UID uid)
                {
                    found.push_back(uid);
                    return uid;
                },
                nullptr);
    }
    ObjectCopier::AddReferences(doc, scrap, found);
    // Every child is visited, also those without a UID, since their properties can name swatches
    // and styles too.
    for (const auto& child : node)
        CollectReferences(doc, child, scrap);
}

// Makes the objects of the tree (those with a UID) below the parent; properties come later,
// when every copy has its UID.
UID Create(Document& doc, const juce::ValueTree& source, UID parent, ObjectCopier::ReferenceMap& map,
           std::vector<std::pair<juce::ValueTree, UID>>& made)
{
    const UID uid = doc.CreateObject(parent, source.getType());
    map.AddCopy(UIDOf(source), uid);
    made.emplace_back(source, uid);
    // Children without a UID are not objects of their own; of these, CopyProperties brings over
    // the black boxes.
    for (const auto& child : source)
        if (child.hasProperty(ids::uid))
            Create(doc, child, uid, map, made);
    return uid;
}

void CopyProperties(Document& doc, const juce::ValueTree& source, UID uid, ObjectCopier::ReferenceMap& map)
{
    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName(i);
        // The copy keeps the UID that CreateObject gave it; taking over the source's would break
        // the map and could clash with an object already in the document.
        if (name != ids::uid && name != ids::nextUID)
            doc.SetProperty(uid, name, map.MapProperty(name, source.getProperty(name)));
    }
    for (const auto& child : source)
        if (child.hasType(ids::blackBox))
            doc.CopyBlackBox(uid, child);
}
} // namespace

juce::ValueTree ObjectCopier::Capture(const Document& doc, const std::vector<UID>& objects)
{
    juce::ValueTree scrap("Scrap"), items(itemsNode), owned(ownedNode);
    scrap.appendChild(items, nullptr);
    scrap.appendChild(owned, nullptr);
    scrap.appendChild(juce::ValueTree(referencesNode), nullptr);
    std::set<UID> ownedUIDs;
    for (UID uid : objects)
    {
        const auto node = doc.Find(uid);
        items.appendChild(node.createCopy(), nullptr);
        CollectOwned(doc, node, ownedUIDs);
    }
    // The set yields the owned objects in ascending UID order, each once. Each is copied with its
    // whole subtree.
    for (UID uid : ownedUIDs)
        if (uid != kInvalidUID && doc.Contains(uid))
            owned.appendChild(doc.Find(uid).createCopy(), nullptr);
    CollectReferences(doc, items, scrap);
    CollectReferences(doc, owned, scrap);
    return scrap;
}

void ObjectCopier::AddReferences(const Document& doc, juce::ValueTree& scrap, const std::vector<UID>& uids)
{
    auto references = scrap.getOrCreateChildWithName(referencesNode, nullptr);
    for (UID uid : uids)
    {
        const auto node = doc.Find(uid);
        const bool style = TextStyles::IsStyle(doc, uid);
        // Skipping a UID that already has an entry avoids duplicates and also ends the recursion
        // for styles that refer to each other.
        if (!node.isValid() || (!style && !node.hasType(L::type::swatch)) ||
            references.getChildWithProperty(ids::uid, node.getProperty(ids::uid)).isValid())
            continue;
        juce::ValueTree entry(node.getType());
        entry.copyPropertiesFrom(node, nullptr);
        // The entry must be in the scrap before the recursion below: a style that is its own next
        // style then finds itself and stops. Only properties are copied, no children.
        references.appendChild(entry, nullptr);
        if (style)
        {
            // A style brings its chain and whatever its attributes name.
            std::vector<UID> more{TextStyles::GetBasedOn(doc, uid), TextStyles::GetNextStyle(doc, uid)};
            // MapUIDs is used only to list the UIDs inside the value; its result is not needed.
            for (const auto& [attributeClass, value] : TextStyles::GetAttributes(doc, uid))
                codec::MapUIDs(value, [&](UID inner) { return more.emplace_back(inner); });
            AddReferences(doc, scrap, more);
        }
    }
}

// Counts the captured objects themselves, not what lies below them or what they own; a tree
// without an items node gives 0.
int ObjectCopier::CountObjects(const juce::ValueTree& scrap)
{
    return scrap.getChildWithName(itemsNode).getNumChildren();
}

std::vector<UID> ObjectCopier::Paste(Document& doc, const juce::ValueTree& scrap, UID parent)
{
    ReferenceMap map(doc, scrap);
    std::vector<std::pair<juce::ValueTree, UID>> made;
    std::vector<UID> pasted;
    for (const auto& item : scrap.getChildWithName(itemsNode))
        pasted.push_back(Create(doc, item, parent, map, made));
    for (const auto& object : scrap.getChildWithName(ownedNode))
        Create(doc, object, Database::kRootUID, map, made);
    // This has to wait until all objects exist, because a property can name one created later. A
    // frame 5 with story 8 is made first, say as 40, and its story then as 41; only now can the
    // frame's story property be set to 41.
    for (const auto& [source, uid] : made)
        CopyProperties(doc, source, uid, map);
    return pasted;
}

// Copies made by this paste come first, then earlier answers, then the scrap's swatch and style
// entries. Each answer is kept, also none, so a swatch or style is looked up or made once per map.
// A UID without an entry maps to none.
UID ObjectCopier::ReferenceMap::Map(UID old)
{
    if (old == kInvalidUID)
        return kInvalidUID;
    if (auto it = copies_.find(old); it != copies_.end())
        return it->second;
    if (auto it = resolved_.find(old); it != resolved_.end())
        return it->second;
    const auto entry = scrap_.getChildWithName(referencesNode).getChildWithProperty(ids::uid, L::UIDVar(old));
    UID mapped = kInvalidUID;
    if (entry.hasType(L::type::swatch))
    {
        const std::wstring name = entry.getProperty(L::name).toString().toWideCharPointer();
        // A swatch of the same name wins even if its colour differs from the captured one.
        mapped = Swatches::FindByName(doc_, name);
        if (mapped == kInvalidUID)
            mapped = Swatches::CreateSwatch(doc_, name, L::VarUID(entry.getProperty(L::colour, 0)));
    }
    else if (entry.isValid())
    {
        resolved_[old] = kInvalidUID; // a damaged chain that loops ends here
        mapped = MapStyle(entry);
    }
    resolved_[old] = mapped;
    return mapped;
}

UID ObjectCopier::ReferenceMap::MapStyle(const juce::ValueTree& entry)
{
    // A damaged kind is brought into range before the cast; 7, for example, is taken as 2.
    const int kindValue = entry.getProperty(L::styleKind, 0);
    const auto kind = static_cast<StyleKind>(std::clamp(kindValue, 0, 2));
    const std::wstring name = entry.getProperty(L::name).toString().toWideCharPointer();
    // The defaults come before the lookup, so that an entry with a default style's name finds that
    // style instead of making a second one.
    TextStyles::EnsureDefaults(doc_, kind);
    // A style found by name is used as it stands; the captured attributes and chain apply only to
    // a newly made one.
    if (UID found = TextStyles::FindStyle(doc_, name, kind); found != kInvalidUID)
        return found;
    const UID style = TextStyles::CreateStyle(doc_, TextStyles::GetRootGroup(doc_, kind), name);
    for (int i = 0; i < entry.getNumProperties(); ++i)
        if (const auto property = entry.getPropertyName(i); ObjectAttributes::IsAttributeProperty(property))
            doc_.SetProperty(style, property, MapProperty(property, entry.getProperty(property)));
    // Mapping may recurse into MapStyle for the parent. If A is based on B and B on A, mapping A
    // marks it as none first, so B is made without A as its base, and A is then based on B.
    const UID basedOn = Map(L::VarUID(entry.getProperty(L::basedOn, 0)));
    if (basedOn != kInvalidUID && TextStyles::GetKind(doc_, basedOn) == kind)
        TextStyles::SetBasedOn(doc_, style, basedOn);
    if (kind == StyleKind::Paragraph)
    {
        // Known before its next style is mapped: a style is often its own next style.
        resolved_[UIDOf(entry)] = style;
        const UID next = Map(L::VarUID(entry.getProperty(L::nextStyle, 0)));
        if (next != kInvalidUID && TextStyles::GetKind(doc_, next) == kind)
            TextStyles::SetNextStyle(doc_, style, next);
    }
    return style;
}

// Passing the document lets runs whose style maps to none take a default style there.
juce::var ObjectCopier::ReferenceMap::MapProperty(const juce::Identifier& name, const juce::var& value)
{
    return VisitReferences(
        name, value, [this](UID old) { return Map(old); }, &doc_);
}
} // namespace host
