#pragma once
// The attributes of one kind (paragraph, character, custom instruction, table, cell) in the
// order they are written and applied. Paragraph, character and custom-instruction styles have a
// member attribute (the style name, or the custom instruction) that is written, reset and
// searched before the list: a new style name makes every attribute of the list written again.

#include "commonVrell/textstyles/NorlaAttributes.h"
#include "host/text/TextStrands.h"

#include <memory>
#include <string>
#include <vector>

class NorlaTableAttr;
class NorlaTableCellAttr;

// A font the text names by family and style, and the font to use in its place.
struct NorlaFontUsed
{
    std::wstring family;
    std::wstring style;
    std::wstring font;
};

class NorlaStyle
{
public:
    explicit NorlaStyle(host::Document* owner) : owner_(owner) {}
    virtual ~NorlaStyle() = default;
    NorlaStyle(const NorlaStyle&) = delete;
    NorlaStyle& operator=(const NorlaStyle&) = delete;

    virtual void ResetAll();
    virtual bool WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual void SetHostObjectAll(const NorlaHostObject& object);
    virtual bool ApplyByName(const std::wstring& name, const std::wstring& value);
    virtual bool AddAllToAttributeList(host::AttributeList& list);
    virtual void DropReplacedCarriedAll(host::AttributeList& carried) const;
    virtual NorlaAttributes* FindByName(const XMLCh* name) const;
    host::Document* GetOwner() const { return owner_; }
    void SetOwner(host::Document* owner) { owner_ = owner; }

    const std::vector<std::unique_ptr<NorlaAttributes>>& GetAttributes() const { return attributes_; }

protected:
    template <class Attribute, class... Args>
    Attribute* Add(Args&&... args)
    {
        attributes_.push_back(std::make_unique<Attribute>(this, std::forward<Args>(args)...));
        return static_cast<Attribute*>(attributes_.back().get());
    }
    bool ApplyByNameToList(const std::wstring& name, const std::wstring& value);

private:
    std::vector<std::unique_ptr<NorlaAttributes>> attributes_;
    host::Document* owner_;
};

// A style whose member attribute stands before its list.
class NorlaMemberStyle : public NorlaStyle
{
public:
    using NorlaStyle::NorlaStyle;
    void ResetAll() override;
    // The member, then (when it wrote) the list reset and written again.
    bool WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    void SetHostObjectAll(const NorlaHostObject& object) override;
    bool ApplyByName(const std::wstring& name, const std::wstring& value) override;
    bool AddAllToAttributeList(host::AttributeList& list) override;
    // A pending style name drops all that was carried: the writer writes every value that is set
    // again after a style name.
    void DropReplacedCarriedAll(host::AttributeList& carried) const override;
    NorlaAttributes* FindByName(const XMLCh* name) const override;
    NorlaAttributes* GetMember() const { return member_.get(); }
    bool HasPendingName() const { return member_->HasPendingValue(); }

    // The style the pending name names in the document read into; none without a pending name.
    host::UID FindPendingStyle(int kind) const;

protected:
    bool WriteMemberAndList(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    void ApplyNamedStyleOfKind(int kind, uint32_t start, uint32_t length);
    std::unique_ptr<NorlaAttributes> member_;
};

class NorlaParaStyle : public NorlaMemberStyle
{
public:
    explicit NorlaParaStyle(host::Document* owner);
    // Whether the style name was written.
    bool WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    void ApplyNamedStyle(uint32_t start, uint32_t length);
};

class NorlaCharStyle : public NorlaMemberStyle
{
public:
    NorlaCharStyle(host::Document* owner, std::vector<std::unique_ptr<NorlaFontUsed>>* fontsUsed);
    // As every member style, but an attribute whose value follows the classes it reads keeps the
    // value computed at the run written last where none of those classes changed from that run
    // (same character style, same paragraph run): runs mostly differ in a few classes.
    bool WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    void SetHostObjectAll(const NorlaHostObject& object) override;
    void ApplyNamedStyle(uint32_t start, uint32_t length);
    std::wstring FindUsedFont(const std::wstring& family, const std::wstring& style) const;

private:
    std::vector<std::unique_ptr<NorlaFontUsed>>* fontsUsed_;
    const host::StrandRun* lastCharacterRun_ = nullptr; // where the list was written last
    const host::StrandRun* lastParagraphRun_ = nullptr;
    std::vector<uint32_t> changed_;
};

class NorlaCPICharStyle : public NorlaMemberStyle
{
public:
    explicit NorlaCPICharStyle(host::Document* owner);
    void ApplyNamedStyle() {}
};

class NorlaTableStyle : public NorlaStyle
{
public:
    explicit NorlaTableStyle(host::Document* owner);
    bool WriteTableAttributes(const NorlaTableModel& table, xercesc::DOMDocument* document,
                              xercesc::DOMNode* parent);
    bool ApplyTableAttributes(const NorlaTableModel& table);
    // What the attributes skipped while applying (NorlaTableAttr::TakeSkipped), in their order.
    std::vector<std::wstring> TakeSkippedValues();
};

class NorlaTableCellStyle : public NorlaStyle
{
public:
    explicit NorlaTableCellStyle(host::Document* owner);
    bool WriteCellAttributes(const NorlaTableModel& table, host::UID cell, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent);
    bool ApplyCellAttributes(const NorlaTableModel& table, int32_t row, int32_t column);
};
