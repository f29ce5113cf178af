/*
 * Writes a wizard's form text into a file inside a newly made private folder under the system
 * temporary folder, and removes both file and folder when the object is destroyed. The file is
 * created only if its name does not exist yet, and with private permissions. FileUrl turns a path
 * into a file URL by percent-encoding every byte outside letters, digits, "-._~" and "/".
 */
#include "model/wizards/FormFile.h"
#include "base/Translatable.h"

#include <cerrno>
#include <filesystem>

#include "base/Exception.h"
#include "base/FileSystem.h"
#include "model/StringList.h"

namespace pavilo {

namespace {

std::string temporaryFolder()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    // A failing or empty lookup of the temporary folder falls back to "/tmp" rather than throwing.
    return ec || dir.empty() ? std::string("/tmp") : dir.string();
}

Exception cannotCreate(const std::string& path)
{
    return Exception(FormatText(TranslatedText("TDocumentReader", "Cannot create file \"%1\"."), {path}));
}

} // namespace

TFormFile::TFormFile(std::string_view text, TFileSystem& fs) : m_fs(fs)
{
    const std::string parent = temporaryFolder();
    m_folder = fs.CreateTemporaryDirectory(parent, "pavilo-form-");
    // The message shows the pattern that was asked for, because no folder name exists yet.
    if (m_folder.empty())
        throw cannotCreate(parent + "/pavilo-form-XXXXXX/" + std::string(kFormTempFileName));
    m_path = m_folder + "/" + std::string(kFormTempFileName);
    const std::string bytes = TStringList::Normalize(text);
    // A name planted in the meantime, a link above all, is never opened.
    if (!fs.WriteFileInMode(m_path, wmNewPrivate, [&bytes](const TFileSystem::TPieceSink& sink) { return sink(bytes); })) {
        // A constructor that throws never runs the destructor, so the partly made file and folder
        // are removed here before throwing.
        m_fs.DeleteFile(m_path);
        m_fs.RemoveDirectory(m_folder);
        throw cannotCreate(m_path);
    }
}

TFormFile::~TFormFile()
{
    m_fs.DeleteFile(m_path);
    m_fs.RemoveDirectory(m_folder);
}

std::string FileUrl(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 0x0F];
        }
    }
    return url;
}

} // namespace pavilo
