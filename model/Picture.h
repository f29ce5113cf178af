#pragma once
// A picture owned by a node (icon, glyphs, root picture).
//
// The image is kept as its stored bytes: the image class name ("TBitmap",
// "TJPEGImage", "TIcon", "TMetafile") and that class's data exactly as the
// document holds it, so pictures round-trip whatever their format. Views
// decode the bytes when they draw.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Callback.h"

namespace pavilo {

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    bool Empty() const { return !m_image; }
    const std::string& ImageClass() const;
    // The class's data as stored after the class name (for "TBitmap" a
    // 4-byte count followed by a BMP file).
    const std::string& Data() const;
    // The image file itself: Data without the leading byte count where the
    // class has one.
    std::string_view ImageBytes() const;

    void SetImage(std::string imageClass, std::string data);
    // A bitmap from the bytes of a BMP file.
    void SetBitmap(std::string_view bmpFile);
    void Clear();
    void Assign(const TPicture& other) { SetImage(other.ImageClass(), other.Data()); }
    // Takes over the other picture's image without a copy; the other
    // picture is left empty.
    void Take(TPicture& other);

    static bool IsKnownImageClass(std::string_view name);

    TCallback<void()> OnChange;

private:
    struct TImage {
        std::string Class; // never empty
        std::string Data;
    };
    // Most nodes have no picture: the bytes live apart, and only when there are some.
    std::unique_ptr<TImage> m_image;
};

} // namespace pavilo
