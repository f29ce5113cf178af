/*
 * Declares the content node classes and how they layer: TPVNode holds the fields all of them
 * share, TPageNode adds source text, a stylesheet name and a base URL, and the other kinds add a
 * file, an address or element source. TWizardSettings is a template that adds three strings on top
 * of a chosen base class. Each class pairs ClassId with a protected constructor taking a class id,
 * so a subclass passes its own id down to TPVNode, whose title starts as that class's name. Plain
 * setters go through setGated; the icon name and base URL have their own setters because they live
 * in the extras block.
 */
#pragma once
// The content nodes: pages, launchers, links, elements and the wizard-made
// kinds, all under TPVNode.

#include <memory>
#include <string>

#include "model/Node.h"
#include "model/Picture.h"
#include "model/StringList.h"

namespace pavilo {

// Most fields are held inline; rarely set ones go in TExtras, and their const getters return
// shared empty values while no block exists.
class TPVNode : public TNode {
public:
    TPVNode() : TPVNode(TNodeClass::ncPVNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncPVNode; }

    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& v) { setGated(m_title, v); }
    int32_t Width() const { return m_width; }
    void SetWidth(int32_t v) { setGated(m_width, v); }
    int32_t Height() const { return m_height; }
    void SetHeight(int32_t v) { setGated(m_height, v); }
    const std::string& IconFilename() const;
    void SetIconFilename(const std::string& v);
    bool HasMenu() const { return m_hasMenu; }
    void SetHasMenu(bool v) { setGated(m_hasMenu, v); }
    bool Scrollbars() const { return m_scrollbars; }
    void SetScrollbars(bool v) { setGated(m_scrollbars, v); }
    TColor PanelColor() const { return m_panelColor; }
    void SetPanelColor(TColor v) { setGated(m_panelColor, v); }
    // Has no setter; it changes only by reading or by AssignNode.
    bool HideBrowser() const { return m_hideBrowser; }
    // The mutable forms make room for the icon and notes on first use;
    // reading goes through the const forms, which never do.
    TPicture& Icon() { return extras().Icon; }
    const TPicture& Icon() const;
    TStringList& OutlineText() { return extras().OutlineText; }
    const TStringList& OutlineText() const;

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

protected:
    // Lets a subclass pass its own class id, which also sets the starting title.
    explicit TPVNode(TNodeClass cls);

    // What most content nodes leave empty lives apart, and only once it is
    // set. A page's base URL is kept here too: one allocation, not two.
    struct TExtras {
        std::string IconFilename;
        TPicture Icon;
        TStringList OutlineText;
        std::string BaseUrl;
    };
    // extras() allocates the block on demand; extrasIfAny() never does, for subclasses that only
    // read.
    TExtras& extras();
    const TExtras* extrasIfAny() const { return m_extras.get(); }

private:
    std::string m_title;
    // Null until something non-empty is set, read or copied.
    std::unique_ptr<TExtras> m_extras;
    int32_t m_width = 0;
    int32_t m_height = 0;
    TColor m_panelColor = 0;
    bool m_hasMenu = false;
    // On by default; reading a file turns it off when both width and height are non-zero.
    bool m_scrollbars = true;
    bool m_hideBrowser = false;
};

// A content node with source text, a stylesheet file name and a base URL, the last kept in
// TPVNode's extras block.
class TPageNode : public TPVNode {
public:
    TPageNode() : TPageNode(TNodeClass::ncPageNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncPageNode; }

    TStringList& Source() { return m_source; }
    const TStringList& Source() const { return m_source; }
    const std::string& CSSFileName() const { return m_cssFileName; }
    void SetCSSFileName(const std::string& v) { setGated(m_cssFileName, v); }
    const std::string& BaseUrl() const;
    void SetBaseUrl(const std::string& v);
    // Defaults to 1; after reading a file of version 6 or newer it lies in 1 to 255.
    uint8_t ReservedSetting() const { return m_reservedSetting; }

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

protected:
    explicit TPageNode(TNodeClass cls);

private:
    // First, so that it fills the padding at the end of the base.
    uint8_t m_reservedSetting = 1;
    // Its change handler is bound to the node in the constructor.
    TStringList m_source;
    std::string m_cssFileName;
};

// A page with a file name and a close flag, stored after the page fields.
class TApplicationNode : public TPageNode {
public:
    TApplicationNode() : TPageNode(TNodeClass::ncApplicationNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncApplicationNode; }

    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& v) { setGated(m_fileName, v); }
    bool CloseApplication() const { return m_closeApplication; }
    void SetCloseApplication(bool v) { setGated(m_closeApplication, v); }

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

private:
    std::string m_fileName;
    bool m_closeApplication = false;
};

// The three settings every wizard-made kind carries, added to a base class.
template <class Base>
class TWizardSettings : public Base {
public:
    const std::string& DLLFileName() const { return m_dllFileName; }
    void SetDLLFileName(const std::string& v) { this->setGated(m_dllFileName, v); }
    const std::string& FuncName() const { return m_funcName; }
    void SetFuncName(const std::string& v) { this->setGated(m_funcName, v); }
    const std::string& InParams() const { return m_inParams; }
    void SetInParams(const std::string& v) { this->setGated(m_inParams, v); }

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

protected:
    // Only the concrete wizard classes construct it, each with its own class id.
    explicit TWizardSettings(TNodeClass cls) : Base(cls) {}
    void readSettings(TValueReader& stream);
    // Copies the three strings directly, without setGated, as the AssignNode methods do for other
    // fields.
    void copySettings(const TWizardSettings& other)
    {
        m_dllFileName = other.m_dllFileName;
        m_funcName = other.m_funcName;
        m_inParams = other.m_inParams;
    }

private:
    std::string m_dllFileName;
    std::string m_funcName;
    std::string m_inParams;
};

// Its ReadFields also accepts the layout from before version 4; writing and copying are the
// template's.
class TPageWizardNode : public TWizardSettings<TPageNode> {
public:
    TPageWizardNode() : TWizardSettings(TNodeClass::ncPageWizardNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncPageWizardNode; }
    void ReadFields(TValueReader& stream, int version) override;
};

// A content node holding an address, stored after the content fields.
class TURLNode : public TPVNode {
public:
    TURLNode() : TPVNode(TNodeClass::ncURLNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncURLNode; }

    const std::string& Url() const { return m_url; }
    void SetUrl(const std::string& v) { setGated(m_url, v); }

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

private:
    std::string m_url;
};

class TElementNode : public TPVNode {
public:
    TElementNode() : TElementNode(TNodeClass::ncElementNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncElementNode; }

    TStringList& Source() { return m_source; }
    const TStringList& Source() const { return m_source; }

    void ReadFields(TValueReader& stream, int version) override;
    void WriteFields(TValueWriter& stream, int version) const override;
    void AssignNode(const TNode* source) override;

protected:
    explicit TElementNode(TNodeClass cls);

private:
    TStringList m_source;
};

// No fields of its own: element fields plus the three settings.
class TElementWizardNode : public TWizardSettings<TElementNode> {
public:
    TElementWizardNode() : TWizardSettings(TNodeClass::ncElementWizardNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncElementWizardNode; }
};

// Read from files of versions 1 to 4 only.
class TWizardNode : public TWizardSettings<TPVNode> {
public:
    TWizardNode() : TWizardSettings(TNodeClass::ncWizardNode) {}
    TNodeClass ClassId() const override { return TNodeClass::ncWizardNode; }
};

// The top node of toolbox files of versions 1 to 4; the loader replaces it.
class TToolNode2 : public TPVNode {
public:
    TToolNode2() : TPVNode(TNodeClass::ncToolNode2) {}
    TNodeClass ClassId() const override { return TNodeClass::ncToolNode2; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

// The node as a content node (page, address, launcher...), or none.
inline const TPVNode* AsPVNode(const TNode* node)
{
    // Tests the class hierarchy, so every subclass of TPVNode qualifies; a null node gives null.
    return node && node->InheritsFrom(TNodeClass::ncPVNode) ? static_cast<const TPVNode*>(node) : nullptr;
}

} // namespace pavilo
