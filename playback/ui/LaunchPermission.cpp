#include "playback/ui/LaunchPermission.h"

#include <QCoreApplication>

#include "base/Sha256.h"
#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "shell/ui/Dialogs.h"

namespace pavilo {

namespace {

std::string AllowedKeyPath()
{
    return registry::BaseKey() + "\\Launch";
}

// One value per document and program; its name says nothing of either.
std::string AllowanceName(const std::string& documentPath, const std::string& program)
{
    return Sha256Hex(documentPath + '\n' + program);
}

} // namespace

TLaunchPermission::TLaunchPermission(TSettingsStore* store) : m_store(store) {}

bool TLaunchPermission::MayStart(const std::string& documentPath, const std::string& program)
{
    const std::string name = AllowanceName(documentPath, program);
    if (m_allowedThisRun.count(name))
        return true;
    if (m_store)
        if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(AllowedKeyPath(), false))
            if (key->ReadString(name).value_or("") == program)
                return true;
    const QString question = QCoreApplication::translate("TFullScreenView", "This presentation wants to start %1. Start it?")
                                 .arg(QString::fromStdString(program));
    switch (MessageDlg(question, mtConfirmation, mbStart | mbAlways | mbDontStart)) {
    case mrAlways:
        if (m_store)
            if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(AllowedKeyPath(), true))
                key->WriteString(name, program);
        [[fallthrough]];
    case mrStart:
        m_allowedThisRun.insert(name);
        return true;
    default:
        return false;
    }
}

} // namespace pavilo
