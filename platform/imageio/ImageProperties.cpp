/*
 * Defines the keys of the property dictionaries and destination options, and the marker that
 * stands for "leave this property out". A marker is a QVariant holding a private type, so it can
 * be made only through nullValue() and recognised only through isNullValue(). The keys are plain
 * strings with no state behind them.
 */
#include "platform/imageio/ImageProperties.h"

namespace imageio {

namespace {
// The type of the null marker: a QVariant holding it is never mistaken for a value.
struct NullMarker {
    // The marker has no state, so any two are equal; QVariant compares custom types through this
    // operator.
    bool operator==(const NullMarker&) const { return true; }
};
} // namespace

} // namespace imageio

// The macro specialises a Qt template and so must stand at global scope, which is why the
// namespace closes and reopens around it.
Q_DECLARE_METATYPE(imageio::NullMarker)

namespace imageio {

QVariant nullValue() { return QVariant::fromValue(NullMarker{}); }

// Compares the stored type, not a value: an invalid QVariant or one holding a null QString gives
// false.
bool isNullValue(const QVariant& value) { return value.metaType() == QMetaType::fromType<NullMarker>(); }

// These are initialised at load time in no fixed order relative to other translation units, so a
// static initialiser elsewhere must not read them.
const QString kImagePropertyPixelWidth = QStringLiteral("PixelWidth");
const QString kImagePropertyPixelHeight = QStringLiteral("PixelHeight");
const QString kImagePropertyOrientation = QStringLiteral("Orientation");
const QString kImagePropertyDepth = QStringLiteral("Depth");
const QString kImagePropertyColorModel = QStringLiteral("ColorModel");
const QString kImagePropertyHasAlpha = QStringLiteral("HasAlpha");
const QString kImagePropertyDPIWidth = QStringLiteral("DPIWidth");
const QString kImagePropertyDPIHeight = QStringLiteral("DPIHeight");
const QString kImagePropertyProfileData = QStringLiteral("ProfileData");
const QString kImagePropertyProfileName = QStringLiteral("ProfileName");

const QString kImagePropertyColorModelRGB = QStringLiteral("RGB");
const QString kImagePropertyColorModelGray = QStringLiteral("Gray");
const QString kImagePropertyColorModelCMYK = QStringLiteral("CMYK");
const QString kImagePropertyColorModelLab = QStringLiteral("Lab");

const QString kImagePropertyExifDictionary = QStringLiteral("{Exif}");
const QString kImagePropertyGPSDictionary = QStringLiteral("{GPS}");
const QString kImagePropertyTIFFDictionary = QStringLiteral("{TIFF}");
const QString kImagePropertyIPTCDictionary = QStringLiteral("{IPTC}");
const QString kImagePropertyMakerAppleDictionary = QStringLiteral("{MakerApple}");
const QString kImagePropertyMakerCanonDictionary = QStringLiteral("{MakerCanon}");
const QString kImagePropertyMakerFujiDictionary = QStringLiteral("{MakerFuji}");
const QString kImagePropertyMakerMinoltaDictionary = QStringLiteral("{MakerMinolta}");
const QString kImagePropertyMakerNikonDictionary = QStringLiteral("{MakerNikon}");
const QString kImagePropertyMakerOlympusDictionary = QStringLiteral("{MakerOlympus}");
const QString kImagePropertyMakerPentaxDictionary = QStringLiteral("{MakerPentax}");
const QString kImagePropertyExifMakerNote = QStringLiteral("MakerNote");
const QString kImagePropertyTIFFResolutionUnit = QStringLiteral("ResolutionUnit");
const QString kImagePropertyTIFFXResolution = QStringLiteral("XResolution");
const QString kImagePropertyTIFFYResolution = QStringLiteral("YResolution");
// The same string as kImagePropertyOrientation; only the dictionary it is looked up in tells the
// two apart.
const QString kImagePropertyTIFFOrientation = QStringLiteral("Orientation");

// Options share one map with property entries, so their strings must differ from every property
// key.
const QString kImageDestinationImageMaxPixelSize = QStringLiteral("kCGImageDestinationImageMaxPixelSize");
const QString kImageDestinationLossyCompressionQuality = QStringLiteral("kCGImageDestinationLossyCompressionQuality");
const QString kImageMetadataShouldExcludeXMP = QStringLiteral("kCGImageMetadataShouldExcludeXMP");

} // namespace imageio
