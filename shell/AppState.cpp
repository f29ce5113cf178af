/*
 * Keeps window-placement records in memory and mirrors them to keys numbered from 0 under Path in
 * the settings store. TApplicationState owns a TRegistryCollection of records. Load replaces the
 * records with the stored keys, and Save writes them back in reverse list order. Each TFormState
 * adds one record when it is given a store, finds it again by its ID, and when destroyed either
 * drops the record or leaves the window's final bounds in it. The store and its form states point
 * at each other, so whichever goes first unhooks the other.
 */
#include "shell/AppState.h"

#include <algorithm>
#include <cassert>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "base/Exception.h"

namespace pavilo {

namespace {

// An empty optional, meaning a missing or unreadable value, takes the fallback, so a partly
// written key still loads.
int readInteger(const TSettingsKey& key, const char* name, int fallback)
{
    return key.ReadInteger(name).value_or(fallback);
}

bool readBool(const TSettingsKey& key, const char* name, bool fallback)
{
    return key.ReadBool(name).value_or(fallback);
}

std::string readString(const TSettingsKey& key, const char* name)
{
    return key.ReadString(name).value_or(std::string());
}

} // namespace

// ---- TRegistryCollectionItem

void TRegistryCollectionItem::Assign(const TRegistryCollectionItem& source)
{
    FileName = source.FileName;
    Left = source.Left;
    Top = source.Top;
    Width = source.Width;
    Height = source.Height;
    Dock = source.Dock;
    DockControl = source.DockControl;
    Position = source.Position;
}

// ---- TRegistryCollection

TRegistryCollectionItem* TRegistryCollection::Items(int i) const
{
    // The index is range-checked: anything outside 0..Count()-1 throws EListError rather than
    // returning null.
    if (i < 0 || i >= Count())
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return m_items[static_cast<size_t>(i)].get();
}

// This is a linear search by ID and returns null once the record is deleted or the list cleared.
// IDs come from m_nextId, which Clear never resets, so an old ID cannot match a newer record.
TRegistryCollectionItem* TRegistryCollection::FindItemID(int id) const
{
    for (const auto& item : m_items)
        if (item->ID() == id)
            return item.get();
    return nullptr;
}

TRegistryCollectionItem* TRegistryCollection::Add()
{
    m_items.push_back(std::make_unique<TRegistryCollectionItem>(m_nextId++));
    return m_items.back().get();
}

void TRegistryCollection::Delete(TRegistryCollectionItem* item)
{
    // Records are compared by pointer. A pointer not in the list trips the assert in debug builds
    // and is ignored otherwise.
    auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
    assert(it != m_items.end());
    if (it != m_items.end())
        m_items.erase(it);
}

// ---- TApplicationState

TApplicationState::TApplicationState(TFormStateOwner* owner, TSettingsStore* rootKey)
    : m_owner(owner), m_records(this)
{
    m_records.SetRootKey(rootKey);
}

TApplicationState::~TApplicationState()
{
    // The list is emptied before the loop, so each form state sees no store. Its later Record()
    // returns null, and its destructor returns at once instead of reaching into this object.
    std::vector<TFormState*> states;
    states.swap(m_formStates);
    for (TFormState* state : states)
        state->m_state = nullptr;
}

void TApplicationState::SetRootKey(TSettingsStore* rootKey)
{
    m_records.SetRootKey(rootKey);
    Load();
}

void TApplicationState::SetPath(const std::string& path)
{
    m_records.SetPath(path);
    Load();
}

void TApplicationState::SetDesktopSize(int width, int height)
{
    m_desktopWidth = width;
    m_desktopHeight = height;
}

void TApplicationState::Load()
{
    // Without both a store and a path, nothing changes and the held records stay.
    TSettingsStore* store = RootKey();
    if (!store || Path().empty())
        return;
    // The list is cleared before the existence check, so a path with no stored records leaves an
    // empty list and LoadCount 0.
    m_records.Clear();
    m_loadCount = 0;
    if (!store->KeyExists(Path()))
        return;
    int n = 0;
    // Keys are read from number 0 upward until the first one that cannot be opened, so a gap ends
    // the list. n ends as the number read.
    for (;; ++n) {
        std::unique_ptr<TSettingsKey> key = store->OpenKey(registry::ObjectKeyPath(Path(), n), false);
        if (!key)
            break;
        TRegistryCollectionItem* item = m_records.Add();
        item->Left = readInteger(*key, registry::ObjectLeft, 0);
        item->Top = readInteger(*key, registry::ObjectTop, 0);
        // A record without a stored size takes the desktop size, so SetDesktopSize must come
        // before RootKey and Path trigger a load.
        item->Width = readInteger(*key, registry::ObjectWidth, m_desktopWidth);
        item->Height = readInteger(*key, registry::ObjectHeight, m_desktopHeight);
        item->FileName = readString(*key, registry::ObjectFileName);
        item->Dock = readBool(*key, registry::ObjectDock, false);
        item->DockControl = readString(*key, registry::ObjectDockControl);
        item->Position = readInteger(*key, registry::ObjectPosition, 0);
        item->Open = readBool(*key, registry::ObjectOpen, true);
        item->ControlType = readString(*key, registry::ObjectControlType);
    }
    m_loadCount = n;
}

void TApplicationState::Save()
{
    TSettingsStore* store = RootKey();
    if (!store || Path().empty())
        return;
    // Old keys are removed from 0 upward until one is missing or refuses deletion, so stale keys
    // past the new count are not read back by the next Load.
    for (int n = 0; store->KeyExists(registry::ObjectKeyPath(Path(), n)); ++n)
        if (!store->DeleteKey(registry::ObjectKeyPath(Path(), n)))
            break;

    int counter = 0;
    int closedWritten = 0;
    // The loop walks the list backwards while counter rises, so the last record added is written
    // as number 0. After the next Load, that record is the first one FindPlacement checks.
    for (int i = m_records.Count() - 1; i >= 0; --i) {
        TRegistryCollectionItem* item = m_records.Items(i);
        std::string keyPath = registry::ObjectKeyPath(Path(), counter);
        // A record without a file name is dropped unless it is the owner window's. counter does
        // not advance, so the next kept record takes this number.
        bool dropped = item->FileName.empty() && item->ObjectRef != m_owner;
        // A closed record beyond the history is dropped the same way: an
        // empty key would end the numbering for the next load.
        bool beyondHistory = !item->Open && closedWritten > m_historyFiles;
        // closedWritten counts closed records already written, newest first. With Historyfiles 0,
        // the newest closed record is still written and every later closed one is dropped.
        if (dropped || beyondHistory) {
            store->DeleteKey(keyPath);
            continue;
        }
        // A key that cannot be created is skipped without advancing counter.
        std::unique_ptr<TSettingsKey> key = store->OpenKey(keyPath, true);
        if (!key)
            continue;
        key->WriteString(registry::ObjectControlType, item->ControlType);
        key->WriteString(registry::ObjectFileName, item->FileName);
        TBounds bounds{item->Left, item->Top, item->Width, item->Height};
        // For an open window that is still live, its current bounds and dock host are written
        // instead of the stored ones, and the dock host is also kept in the record. A closed
        // record writes the place stored when its window went.
        if (item->ObjectRef && item->Open) {
            bounds = item->ObjectRef->Bounds();
            std::string dockedIn = item->ObjectRef->DockedInControlName();
            if (!dockedIn.empty())
                item->DockControl = dockedIn;
        }
        key->WriteInteger(registry::ObjectLeft, bounds.Left);
        key->WriteInteger(registry::ObjectTop, bounds.Top);
        key->WriteInteger(registry::ObjectWidth, bounds.Width);
        key->WriteInteger(registry::ObjectHeight, bounds.Height);
        key->WriteBool(registry::ObjectDock, item->Dock);
        key->WriteString(registry::ObjectDockControl, item->DockControl);
        key->WriteInteger(registry::ObjectPosition, item->Position);
        key->WriteBool(registry::ObjectOpen, item->Open);
        if (!item->Open)
            ++closedWritten;
        ++counter;
    }
    store->Flush();
}

const TRegistryCollectionItem* TApplicationState::FindPlacement(const std::string& controlType) const
{
    // Only the first m_loadCount positions are searched, so records that form states added after
    // the load are not considered. min covers a list that deletions have made shorter.
    int count = std::min(m_loadCount, m_records.Count());
    for (int i = 0; i < count; ++i) {
        const TRegistryCollectionItem* item = m_records.Items(i);
        // A record whose width is 0 or less is passed over, since it carries no usable size.
        if (item->ControlType == controlType && item->Width > 0)
            return item;
    }
    return nullptr;
}

// ---- TFormState

TFormState::~TFormState()
{
    // Nothing is done when the form state was never registered or the store went first.
    if (!m_state)
        return;
    if (TRegistryCollectionItem* record = Record()) {
        TRegistryCollection& records = m_state->m_records;
        // A record without a file name is removed. One with a file name takes the window's final
        // bounds so that Save writes where the window last stood.
        if (record->FileName.empty()) {
            records.Delete(record);
        } else {
            if (m_owner) {
                TBounds b = m_owner->Bounds();
                record->Left = b.Left;
                record->Top = b.Top;
                record->Width = b.Width;
                record->Height = b.Height;
            }
            // The window is going: the record keeps its last place on its own.
            record->ObjectRef = nullptr;
            // If another closed record already names the same file, this one is removed so the
            // file is listed once.
            for (int i = 0; i < records.Count(); ++i) {
                TRegistryCollectionItem* other = records.Items(i);
                if (other != record && !other->Open && other->FileName == record->FileName) {
                    records.Delete(record);
                    break;
                }
            }
        }
    }
    // detach comes last because the record handling above still needs m_state.
    detach();
}

void TFormState::detach()
{
    if (!m_state)
        return;
    auto& list = m_state->m_formStates;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_state = nullptr;
}

void TFormState::SetApplicationState(TApplicationState* state)
{
    // A null store, or the current one, changes nothing, so a repeated call adds no second record.
    if (!state || state == m_state)
        return;
    detach();
    m_state = state;
    state->m_formStates.push_back(this);
    TRegistryCollectionItem* record = state->m_records.Add();
    record->ObjectRef = m_owner;
    record->ControlType = m_owner ? m_owner->ClassName() : std::string();
    record->Open = true;
    // Only the ID is kept, so Record() yields null once Load clears the list or the record is
    // deleted.
    m_recordId = record->ID();
}

void TFormState::SetWindowState(int state)
{
    if (TRegistryCollectionItem* record = Record())
        record->Position = state;
}

TRegistryCollectionItem* TFormState::Record() const
{
    return m_state ? m_state->m_records.FindItemID(m_recordId) : nullptr;
}

} // namespace pavilo
