/*
 * Reads, writes and copies the fields of each content node kind. Every class first hands the
 * stream to its base, so base fields always come before its own. ReadFields picks its reads by
 * file version and must mirror WriteFields, which writes one layout whatever the version; values
 * that older files carried but the model drops are read and thrown away. TPVNode keeps rarely set
 * data in a TExtras block made on demand, and reading, setting and copying create that block only
 * when there is something non-empty to hold or a block to overwrite.
 */
#include "model/ContentNodes.h"

#include "model/stream/ObjectRecord.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"

namespace pavilo {

namespace {
// Uses dynamic_cast, so a source of a subclass also matches and has these fields copied; a null or
// unrelated source gives null and the caller copies nothing more.
template <class T>
const T* sameClass(const TNode* source)
{
    return dynamic_cast<const T*>(source);
}
} // namespace

// ---- TPVNode

namespace {
// One shared empty string, so getters can return a reference even when the node has no extras
// block.
const std::string& noText()
{
    static const std::string none;
    return none;
}
} // namespace

// A new node's title starts as its class's name.
TPVNode::TPVNode(TNodeClass cls) : m_title(NodeClassName(cls)) {}

// Creates the block on first use and binds the icon's and notes' change handlers to this node, so
// edits made through the mutable Icon() and OutlineText() report a change.
TPVNode::TExtras& TPVNode::extras()
{
    if (!m_extras) {
        m_extras = std::make_unique<TExtras>();
        m_extras->Icon.OnChange = changedHandler();
        m_extras->OutlineText.OnChange = changedHandler();
    }
    return *m_extras;
}

const std::string& TPVNode::IconFilename() const
{
    return m_extras ? m_extras->IconFilename : noText();
}

void TPVNode::SetIconFilename(const std::string& v)
{
    // An equal value changes nothing, so setting an empty name on a node without extras allocates
    // nothing.
    if (AllowChange() && v != IconFilename()) {
        extras().IconFilename = v;
        Changed();
    }
}

const TPicture& TPVNode::Icon() const
{
    static const TPicture none;
    return m_extras ? m_extras->Icon : none;
}

const TStringList& TPVNode::OutlineText() const
{
    static const TStringList none;
    return m_extras ? m_extras->OutlineText : none;
}

void TPVNode::ReadFields(TValueReader& stream, int version)
{
    TNode::ReadFields(stream, version);
    m_title = stream.ReadString();
    // Files of version 4 or lower hold an integer here that is dropped, and further on the node's
    // AllowChange flag.
    if (version <= 4)
        stream.ReadInteger();
    m_width = stream.ReadInteger();
    m_height = stream.ReadInteger();
    std::string iconFilename = stream.ReadString();
    // Stored only when non-empty or when a block already exists, in which case it overwrites what
    // the block held.
    if (!iconFilename.empty() || m_extras)
        extras().IconFilename = std::move(iconFilename);
    m_hasMenu = stream.ReadBoolean();
    if (version <= 4)
        SetAllowChange(stream.ReadBoolean());
    // Scroll bars and panel colour exist from version 3; with older files the node keeps the
    // values it had.
    if (version >= 3) {
        m_scrollbars = stream.ReadBoolean();
        m_panelColor = static_cast<TColor>(stream.ReadInteger());
    }
    if (version >= 6)
        m_hideBrowser = stream.ReadBoolean();
    // Room for an icon or notes is made only when the node has some.
    if (m_extras) {
        // With a block present the record reads straight into it, replacing the old icon.
        ReadPictureRecord(stream, m_extras->Icon);
    } else {
        // Otherwise the icon goes into a temporary and is moved in only if non-empty, so an empty
        // icon record costs no allocation.
        TPicture icon;
        ReadPictureRecord(stream, icon);
        if (!icon.Empty())
            extras().Icon.Take(icon);
    }
    if (m_extras) {
        ReadStringsRecord(stream, m_extras->OutlineText);
    } else {
        TStringList notes;
        ReadStringsRecord(stream, notes);
        if (!notes.Empty())
            extras().OutlineText.Take(notes);
    }
    // A page of fixed size never shows scroll bars in the show.
    if (m_width != 0 && m_height != 0)
        m_scrollbars = false;
}

// Writes the newest layout whatever the version: no dropped integer or AllowChange flag, and
// scroll bars, colour and hide-browser every time. Without extras the getters supply an empty
// name, icon and notes.
void TPVNode::WriteFields(TValueWriter& stream, int version) const
{
    TNode::WriteFields(stream, version);
    stream.WriteString(m_title);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    stream.WriteString(IconFilename());
    stream.WriteBoolean(m_hasMenu);
    stream.WriteBoolean(m_scrollbars);
    stream.WriteInteger(static_cast<int32_t>(m_panelColor));
    stream.WriteBoolean(m_hideBrowser);
    WritePictureRecord(stream, Icon());
    WriteStringsRecord(stream, OutlineText());
}

void TPVNode::AssignNode(const TNode* source)
{
    TNode::AssignNode(source);
    const auto* pv = sameClass<TPVNode>(source);
    if (!pv)
        return;
    m_title = pv->m_title;
    // Nothing to copy and nothing to clear: no room is made.
    const bool anyExtras = pv->m_extras || m_extras;
    if (anyExtras) {
        // extras() makes the block if only the source has one; if only this node has one, copying
        // the source's empty icon and notes clears it.
        extras().Icon.Assign(pv->Icon());
        m_extras->OutlineText.Assign(pv->OutlineText());
    }
    m_width = pv->m_width;
    m_height = pv->m_height;
    // Same test as above, so the block already exists here whenever anyExtras is true.
    if (anyExtras)
        m_extras->IconFilename = pv->IconFilename();
    m_hasMenu = pv->m_hasMenu;
    m_scrollbars = pv->m_scrollbars;
    m_panelColor = pv->m_panelColor;
    m_hideBrowser = pv->m_hideBrowser;
}

// ---- TPageNode

TPageNode::TPageNode(TNodeClass cls) : TPVNode(cls)
{
    // Edits to the page source through Source() reach this node's change handler.
    m_source.OnChange = changedHandler();
}

const std::string& TPageNode::BaseUrl() const
{
    // Reads without creating the block; a page without extras has an empty base URL.
    const TExtras* rare = extrasIfAny();
    return rare ? rare->BaseUrl : noText();
}

void TPageNode::SetBaseUrl(const std::string& v)
{
    if (AllowChange() && v != BaseUrl()) {
        extras().BaseUrl = v;
        Changed();
    }
}

void TPageNode::ReadFields(TValueReader& stream, int version)
{
    TPVNode::ReadFields(stream, version);
    m_cssFileName = stream.ReadString();
    // The base URL appears from version 2; it shares the extras block and is stored only if
    // non-empty or a block already exists.
    if (version >= 2) {
        std::string baseUrl = stream.ReadString();
        if (!baseUrl.empty() || extrasIfAny())
            extras().BaseUrl = std::move(baseUrl);
    }
    m_source.SetText(stream.ReadString());
    // From version 6 a flag and an integer are read and dropped, then the reserved setting keeps
    // the low byte of the next integer, with 0 turned into 1, so it lies in 1 to 255. Example: a
    // stored 0x1FF gives 255, and 0x100 gives 0, then 1.
    if (version >= 6) {
        stream.ReadBoolean();
        stream.ReadInteger();
        m_reservedSetting = static_cast<uint8_t>(stream.ReadInteger() & 0xFF);
        if (m_reservedSetting == 0)
            m_reservedSetting = 1;
    }
    // Loading is not an edit: whatever the reads above marked, the node ends unmodified.
    SetModified(false);
}

void TPageNode::WriteFields(TValueWriter& stream, int version) const
{
    TPVNode::WriteFields(stream, version);
    stream.WriteString(m_cssFileName);
    stream.WriteString(BaseUrl());
    stream.WriteString(m_source.Text());
    // False and 0 fill the slots of the two values ReadFields drops.
    stream.WriteBoolean(false);
    stream.WriteInteger(0);
    stream.WriteInteger(m_reservedSetting);
}

void TPageNode::AssignNode(const TNode* source)
{
    TPVNode::AssignNode(source);
    const auto* page = sameClass<TPageNode>(source);
    if (!page)
        return;
    m_source.Assign(page->m_source);
    m_cssFileName = page->m_cssFileName;
    // As with the other extras, a block is made only when either side has one.
    if (page->extrasIfAny() || extrasIfAny())
        extras().BaseUrl = page->BaseUrl();
    m_reservedSetting = page->m_reservedSetting;
}

// ---- TApplicationNode

void TApplicationNode::ReadFields(TValueReader& stream, int version)
{
    TPageNode::ReadFields(stream, version);
    // The file name and close flag follow the whole page record, with no version test.
    m_fileName = stream.ReadString();
    m_closeApplication = stream.ReadBoolean();
}

void TApplicationNode::WriteFields(TValueWriter& stream, int version) const
{
    TPageNode::WriteFields(stream, version);
    stream.WriteString(m_fileName);
    stream.WriteBoolean(m_closeApplication);
}

void TApplicationNode::AssignNode(const TNode* source)
{
    TPageNode::AssignNode(source);
    if (const auto* app = sameClass<TApplicationNode>(source)) {
        m_fileName = app->m_fileName;
        m_closeApplication = app->m_closeApplication;
    }
}

// ---- wizard settings

template <class Base>
void TWizardSettings<Base>::readSettings(TValueReader& stream)
{
    // Order must match WriteFields: DLL file name, function name, input parameters.
    m_dllFileName = stream.ReadString();
    m_funcName = stream.ReadString();
    m_inParams = stream.ReadString();
}

template <class Base>
void TWizardSettings<Base>::ReadFields(TValueReader& stream, int version)
{
    Base::ReadFields(stream, version);
    readSettings(stream);
}

template <class Base>
void TWizardSettings<Base>::WriteFields(TValueWriter& stream, int version) const
{
    Base::WriteFields(stream, version);
    stream.WriteString(m_dllFileName);
    stream.WriteString(m_funcName);
    stream.WriteString(m_inParams);
}

template <class Base>
void TWizardSettings<Base>::AssignNode(const TNode* source)
{
    Base::AssignNode(source);
    // The three settings are copied only when the source is a wizard on the same base; the base
    // fields were already copied above.
    if (const auto* wizard = sameClass<TWizardSettings<Base>>(source))
        copySettings(*wizard);
}

// The member definitions live in this file, so these three bases are the only ones TWizardSettings
// links with.
template class TWizardSettings<TPageNode>;
template class TWizardSettings<TElementNode>;
template class TWizardSettings<TPVNode>;

void TPageWizardNode::ReadFields(TValueReader& stream, int version)
{
    // From version 4 a page wizard has the ordinary layout: page fields, then the three settings.
    if (version >= 4) {
        TWizardSettings::ReadFields(stream, version);
        return;
    }
    // Early page wizards held a whole wizard record as their body; only its
    // three settings survive, the page fields keep their defaults.
    std::unique_ptr<TNode> body = ReadNodeRecord(stream, nullptr);
    // If the nested record is of another class or null, nothing is taken from it; the record is
    // freed on return either way.
    if (const auto* wizard = sameClass<TWizardNode>(body.get())) {
        SetDLLFileName(wizard->DLLFileName());
        SetFuncName(wizard->FuncName());
        SetInParams(wizard->InParams());
    }
}

// ---- TURLNode

void TURLNode::ReadFields(TValueReader& stream, int version)
{
    TPVNode::ReadFields(stream, version);
    // The address follows the content node fields, with no version test.
    m_url = stream.ReadString();
}

void TURLNode::WriteFields(TValueWriter& stream, int version) const
{
    TPVNode::WriteFields(stream, version);
    stream.WriteString(m_url);
}

void TURLNode::AssignNode(const TNode* source)
{
    TPVNode::AssignNode(source);
    if (const auto* url = sameClass<TURLNode>(source))
        m_url = url->m_url;
}

// ---- TElementNode

TElementNode::TElementNode(TNodeClass cls) : TPVNode(cls)
{
    // As for pages, source edits report through this node.
    m_source.OnChange = changedHandler();
}

void TElementNode::ReadFields(TValueReader& stream, int version)
{
    TPVNode::ReadFields(stream, version);
    // An element's source is one string after the content fields.
    m_source.SetText(stream.ReadString());
}

void TElementNode::WriteFields(TValueWriter& stream, int version) const
{
    TPVNode::WriteFields(stream, version);
    stream.WriteString(m_source.Text());
}

void TElementNode::AssignNode(const TNode* source)
{
    TPVNode::AssignNode(source);
    if (const auto* element = sameClass<TElementNode>(source))
        m_source.Assign(element->m_source);
}

} // namespace pavilo
