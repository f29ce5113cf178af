#pragma once
// The form file an HTML-form wizard shows: written into a folder of its own
// made for the run under the temporary folder, so that nothing planted in
// the form's folder (a link, a file of that name) is followed or
// overwritten and the forms of read-only or unsaved toolboxes work. File
// and folder go when the run is over, whatever way it ends.

#include <string>
#include <string_view>

namespace pavilo {

class TFileSystem;

// The name of the form file; a base element keeps the form's relative
// references pointing at the form's own folder.
inline constexpr std::string_view kFormTempFileName = "~PVtemp.htm";

class TFormFile {
public:
    // Writes text (line ends made CR LF) through fs; raises Exception
    // ("Cannot create file ...") when folder or file cannot be made.
    TFormFile(std::string_view text, TFileSystem& fs);
    TFormFile(const TFormFile&) = delete;
    TFormFile& operator=(const TFormFile&) = delete;
    ~TFormFile();
    const std::string& Path() const { return m_path; }

private:
    TFileSystem& m_fs;
    std::string m_folder;
    std::string m_path;
};

// "file://" and the absolute path, bytes outside the unreserved ones and
// "/" percent-encoded.
std::string FileUrl(std::string_view path);

} // namespace pavilo
