#pragma once

#include "MarrowvaneKit/ResizeMode.h"
#include "MarrowvaneKit/Size.h"
#include "platform/foundation/JSONCoding.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// A size preset of the maximum-size menu: a length in pixels, a scale fraction, or a
// stand-in for the user's own length. `name` is the display key and the identity.
struct PixelSize {
    // What the preset means. Equal when the same case with equal values.
    class SizeType {
    public:
        enum class Kind { pixel, percentage, custom };

        SizeType() = default; // custom

        static SizeType pixel(double length) { return SizeType(Kind::pixel, length); }
        static SizeType percentage(double fraction) { return SizeType(Kind::percentage, fraction); }
        static SizeType custom() { return SizeType(Kind::custom, 0); }

        Kind kind() const { return kind_; }
        // The pixel length or the fraction; 0 for custom.
        double value() const { return value_; }

        // The long-edge limit handed to the writers, or none. For maxWidth and
        // maxHeight on an image whose other edge is longer, the limit is that longer
        // edge scaled so the named edge comes out at the preset length.
        std::optional<double> maxPixelSize(ResizeMode mode, Size pixelSize) const;

        // The size the writers will produce from an image of `pixelSize`; never larger
        // than it, shorter side not rounded; (0, 0) stays (0, 0).
        Size outputDimensions(ResizeMode mode, Size pixelSize) const;

        bool operator==(const SizeType& other) const {
            return kind_ == other.kind_ && (kind_ == Kind::custom || value_ == other.value_);
        }

    private:
        SizeType(Kind kind, double value) : kind_(kind), value_(value) {}
        Kind kind_ = Kind::custom;
        double value_ = 0;
    };

    std::string name;
    SizeType type = SizeType::custom();

    const std::string& id() const { return name; }
    bool isCustom() const { return type.kind() == SizeType::Kind::custom; }

    // The label in the current locale: the name for a pixel preset, the locale's
    // percent text for a percentage ("25%" in English), "Custom" for custom.
    QString localizedName() const;

    bool operator==(const PixelSize&) const = default;

    // "25 %" ... "100 %"; made once.
    static const std::vector<PixelSize>& percentageSizes();
    // "320p" ... "4K" (4096); made once.
    static const std::vector<PixelSize>& videoSizes();
    // "16px" ... "256px" and "16px" ... "512px"; built on every call.
    static std::vector<PixelSize> icoSizes();
    static std::vector<PixelSize> icnsSizes();

    // The preset named "Custom" of type custom, the default of the size setting.
    static const PixelSize& custom();
    // The user's own length as a preset: named "Custom", of type pixel.
    static PixelSize custom(double pixels);
};

// Stored forms: {"name":"320p","type":{"pixel":{"_0":320}}}; a size type is
// {"pixel":{"_0":N}}, {"percentage":{"_0":F}} or {"custom":{}}. Decoding throws
// foundation::DecodingError.
void to_json(foundation::JSON& json, const PixelSize::SizeType& type);
void from_json(const foundation::JSON& json, PixelSize::SizeType& type);
void to_json(foundation::JSON& json, const PixelSize& size);
void from_json(const foundation::JSON& json, PixelSize& size);
