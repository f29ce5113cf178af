/*
 * Keeps a node's picture as an image class name plus the stored bytes. The storage is allocated
 * only while the picture holds something. SetBitmap, Clear and Assign all go through SetImage,
 * which ignores equal content and calls OnChange only after a real change. Take moves the
 * allocation across, notifying the source first and the target only if its content differs.
 * ImageBytes cuts the 4-byte count from classes that carry one.
 */
#include "model/Picture.h"

namespace pavilo {

namespace {
// Only these classes store a leading 4-byte count; TIcon is a known class without one.
bool hasCountPrefix(std::string_view imageClass)
{
    return imageClass == "TBitmap" || imageClass == "TJPEGImage" || imageClass == "TMetafile";
}
} // namespace

bool TPicture::IsKnownImageClass(std::string_view name)
{
    return hasCountPrefix(name) || name == "TIcon";
}

namespace {
const std::string& noText()
{
    static const std::string empty;
    return empty;
}
} // namespace

const std::string& TPicture::ImageClass() const
{
    return m_image ? m_image->Class : noText();
}

const std::string& TPicture::Data() const
{
    return m_image ? m_image->Data : noText();
}

std::string_view TPicture::ImageBytes() const
{
    std::string_view data(Data());
    // Data shorter than four bytes is returned whole rather than cut.
    if (hasCountPrefix(ImageClass()) && data.size() >= 4)
        data.remove_prefix(4);
    return data;
}

void TPicture::SetImage(std::string imageClass, std::string data)
{
    // Equal class and bytes change nothing and fire no OnChange.
    if (imageClass == ImageClass() && data == Data())
        return;
    // A picture without a class holds no bytes either.
    if (imageClass.empty())
        m_image.reset();
    else if (m_image)
        *m_image = {std::move(imageClass), std::move(data)};
    else
        m_image = std::make_unique<TImage>(TImage{std::move(imageClass), std::move(data)});
    if (OnChange)
        OnChange();
}

void TPicture::SetBitmap(std::string_view bmpFile)
{
    std::string data;
    // The count is written lowest byte first: a 1000-byte file (0x3E8) is prefixed with E8 03 00
    // 00.
    uint32_t n = static_cast<uint32_t>(bmpFile.size());
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    data.append(bmpFile);
    SetImage("TBitmap", std::move(data));
}

void TPicture::Take(TPicture& other)
{
    if (&other == this || !other.m_image)
        return;
    std::unique_ptr<TImage> image = std::move(other.m_image);
    // The source is notified even when the target turns out to hold the same image already,
    // because it has been emptied either way.
    if (other.OnChange)
        other.OnChange();
    if (m_image && m_image->Class == image->Class && m_image->Data == image->Data)
        return;
    m_image = std::move(image);
    if (OnChange)
        OnChange();
}

void TPicture::Clear()
{
    SetImage(std::string(), std::string());
}

} // namespace pavilo
