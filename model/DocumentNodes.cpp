/*
 * Implements the document's file node and root node, and helpers that walk from any node up to the
 * file node at the top of its tree. The file node keeps a file name, a title and kind derived from
 * that name, and six provenance strings. The root node holds the document's colours, title,
 * pictures and meeting details, read according to the file version and written in the newest
 * layout. IsRestricted and NoteDocumentEdit both go through DocumentOf, so a node outside any file
 * node counts as restricted and its edits are noted nowhere.
 */
#include "model/DocumentNodes.h"

#include <cmath>
#include <cstdio>

#include "PaviloVersion.h"
#include "model/ContentNodes.h"
#include "model/stream/ObjectRecord.h"
#include "model/stream/ValueStream.h"
#include "base/TextCodec.h"
#include "base/Paths.h"

namespace pavilo {

// ---- TFileNode

void TFileNode::StampProvenance()
{
    // Slots 0 to 2 are emptied, 3 and 4 take the product name and version, and 5 the four file
    // version numbers joined by dots; the 64-byte buffer cuts anything longer.
    m_provenance[0].clear();
    m_provenance[1].clear();
    m_provenance[2].clear();
    m_provenance[3] = version::ProductName;
    m_provenance[4] = version::ProductVersion;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", version::FileVersion[0], version::FileVersion[1],
                  version::FileVersion[2], version::FileVersion[3]);
    m_provenance[5] = buf;
}

void TFileNode::SetFileName(const std::string& name)
{
    // Example: "talk.pvp" gives the title "talk" and the presentation kind; a name with neither
    // extension gets fkOther.
    m_fileName = name;
    m_title = WithoutExtension(FileNamePart(name));
    if (HasExtension(name, ".pvp"))
        m_fileKind = fkPresentation;
    else if (HasExtension(name, ".pvt"))
        m_fileKind = fkToolbox;
    else
        m_fileKind = fkOther;
}

void TFileNode::AssignNode(const TNode* source)
{
    TNode::AssignNode(source);
    if (const auto* file = dynamic_cast<const TFileNode*>(source)) {
        m_provenance = file->m_provenance;
        m_fileName = file->m_fileName;
        m_title = file->m_title;
        m_fileKind = file->m_fileKind;
    }
}

bool IsUntitledName(std::string_view fileName)
{
    // Empty names and names starting with '?' count as untitled; WithoutUntitledMark drops only
    // that one leading '?', so "?Untitled" becomes "Untitled".
    return fileName.empty() || fileName.front() == '?';
}

std::string_view WithoutUntitledMark(std::string_view fileName)
{
    if (!fileName.empty() && fileName.front() == '?')
        fileName.remove_prefix(1);
    return fileName;
}

TFileNode* DocumentOf(TNode* node)
{
    // Climbs to the top of the tree; only a top that is a file node is returned, otherwise null.
    while (node && node->Parent())
        node = node->Parent();
    return node && node->ClassId() == TNodeClass::ncFileNode ? static_cast<TFileNode*>(node) : nullptr;
}

bool IsRestricted(TNode* node)
{
    const TFileNode* document = DocumentOf(node);
    return !document || !document->Trusted();
}

void NoteDocumentEdit(TNode* node)
{
    if (TFileNode* document = DocumentOf(node))
        document->NoteEdit();
}

// ---- TRootNode

TRootNode::TRootNode() : m_date(std::floor(CurrentDateTime()))
{
    // The date starts as the whole part of the current date-time; all three pictures and the extra
    // text report their changes to this root.
    for (TPicture* p : {&m_picture, &m_collapsedGlyph, &m_expandedGlyph})
        p->OnChange = changedHandler();
    m_extraText.OnChange = changedHandler();
}

void TRootNode::ReadFields(TValueReader& stream, int version)
{
    // Files of version 4 or lower begin with a full content node record; reading it into a scratch
    // node consumes those values in order.
    if (version <= 4) {
        // The oldest roots carried a whole content node; only its title is kept.
        TPVNode scratch;
        scratch.ReadFields(stream, version);
        m_title = scratch.Title();
        m_bgColor = static_cast<TColor>(stream.ReadInteger());
        m_fontColor = static_cast<TColor>(stream.ReadInteger());
        m_selectionColor = static_cast<TColor>(stream.ReadInteger());
    } else {
        TNode::ReadFields(stream, version);
        m_bgColor = static_cast<TColor>(stream.ReadInteger());
        m_fontColor = static_cast<TColor>(stream.ReadInteger());
        m_selectionColor = static_cast<TColor>(stream.ReadInteger());
        m_title = stream.ReadString();
        // Version 6 adds a dropped integer and the extra text; version 7 adds a dropped string,
        // then customer, date, participants and notes, the notes held as UTF-16 in memory.
        if (version >= 6) {
            stream.ReadInteger();
            m_extraText.SetText(stream.ReadString());
        }
        if (version >= 7) {
            stream.ReadString();
            m_customerName = stream.ReadString();
            m_date = stream.ReadDate();
            m_participants = stream.ReadString();
            m_notes = text::ToUtf16(stream.ReadString());
        }
    }
    // Both branches meet here: the default view's low byte from version 8, else 1; the three
    // pictures follow in every version.
    m_defaultView = version >= 8 ? static_cast<uint8_t>(stream.ReadInteger() & 0xFF) : 1;
    ReadPictureRecord(stream, m_picture);
    ReadPictureRecord(stream, m_collapsedGlyph);
    ReadPictureRecord(stream, m_expandedGlyph);
}

void TRootNode::WriteFields(TValueWriter& stream, int version) const
{
    // Always the newest layout, with 0 and an empty string in the slots ReadFields drops, and the
    // notes converted back from UTF-16.
    TNode::WriteFields(stream, version);
    stream.WriteInteger(static_cast<int32_t>(m_bgColor));
    stream.WriteInteger(static_cast<int32_t>(m_fontColor));
    stream.WriteInteger(static_cast<int32_t>(m_selectionColor));
    stream.WriteString(m_title);
    stream.WriteInteger(0);
    stream.WriteString(m_extraText.Text());
    stream.WriteString("");
    stream.WriteString(m_customerName);
    stream.WriteDate(m_date);
    stream.WriteString(m_participants);
    stream.WriteString(text::FromUtf16(m_notes));
    stream.WriteInteger(m_defaultView);
    WritePictureRecord(stream, m_picture);
    WritePictureRecord(stream, m_collapsedGlyph);
    WritePictureRecord(stream, m_expandedGlyph);
}

void TRootNode::AssignNode(const TNode* source)
{
    TNode::AssignNode(source);
    // A source that is not a root leaves everything but the base fields unchanged.
    const auto* root = dynamic_cast<const TRootNode*>(source);
    if (!root)
        return;
    m_bgColor = root->m_bgColor;
    m_picture.Assign(root->m_picture);
    m_fontColor = root->m_fontColor;
    m_title = root->m_title;
    m_selectionColor = root->m_selectionColor;
    m_collapsedGlyph.Assign(root->m_collapsedGlyph);
    m_expandedGlyph.Assign(root->m_expandedGlyph);
    m_defaultView = root->m_defaultView;
}

} // namespace pavilo
