#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The property dictionary of one image and the option keys of a destination.
//
// Keys are named after the original image service's keys so that the engine reads
// like the system it stands in for; their string values are the original's where it
// has one, ours otherwise.
//
// What a dictionary holds:
//   PixelWidth, PixelHeight   qint64, the stored (not orientation-applied) size; for
//                             HEIF, whose decoder applies the rotation and mirror
//                             boxes itself, the size as shown
//   Orientation               qint64, 1...8 as in EXIF; 1 when the file records none
//                             (and for HEIF, see above)
//   Depth                     qint64, bits per sample (8, 16, 32)
//   ColorModel                "RGB", "Gray", "CMYK" or "Lab"
//   HasAlpha                  bool
//   DPIWidth, DPIHeight       double, only when the file records a resolution
//   ProfileData               QByteArray, the embedded ICC profile
//   ProfileName               QString, its description when it has one
//   {Exif} {GPS} {TIFF} {IPTC}
//   {MakerApple} {MakerCanon} {MakerFuji} {MakerMinolta} {MakerNikon}
//   {MakerOlympus} {MakerPentax}
//                             QVariantMap of tag name -> value: QString for text,
//                             qint64 or double for one number, QVariantList for
//                             several, QByteArray for undefined bytes. Tag names are
//                             exiv2's (Exif.Photo.* in {Exif}, Exif.Image.* in {TIFF},
//                             Exif.GPSInfo.* in {GPS}, the maker-note groups in theirs).
//   MakerNote                 QByteArray, the raw EXIF maker note (also Exif.Photo.MakerNote)
namespace imageio {

using Properties = QVariantMap;

// The "null" marker: in a destination's options a property mapped to it is left
// out of the output. It is a QVariant of a type of its own, never a null QString.
QVariant nullValue();
bool isNullValue(const QVariant& value);

extern const QString kImagePropertyPixelWidth;
extern const QString kImagePropertyPixelHeight;
extern const QString kImagePropertyOrientation;
extern const QString kImagePropertyDepth;
extern const QString kImagePropertyColorModel;
extern const QString kImagePropertyHasAlpha;
extern const QString kImagePropertyDPIWidth;
extern const QString kImagePropertyDPIHeight;
extern const QString kImagePropertyProfileData;
extern const QString kImagePropertyProfileName;

extern const QString kImagePropertyColorModelRGB;
extern const QString kImagePropertyColorModelGray;
extern const QString kImagePropertyColorModelCMYK;
extern const QString kImagePropertyColorModelLab;

extern const QString kImagePropertyExifDictionary;
extern const QString kImagePropertyGPSDictionary;
extern const QString kImagePropertyTIFFDictionary;
extern const QString kImagePropertyIPTCDictionary;
extern const QString kImagePropertyMakerAppleDictionary;
extern const QString kImagePropertyMakerCanonDictionary;
extern const QString kImagePropertyMakerFujiDictionary;
extern const QString kImagePropertyMakerMinoltaDictionary;
extern const QString kImagePropertyMakerNikonDictionary;
extern const QString kImagePropertyMakerOlympusDictionary;
extern const QString kImagePropertyMakerPentaxDictionary;
extern const QString kImagePropertyExifMakerNote;
extern const QString kImagePropertyTIFFResolutionUnit;
extern const QString kImagePropertyTIFFXResolution;
extern const QString kImagePropertyTIFFYResolution;
extern const QString kImagePropertyTIFFOrientation;

// Destination options (ImageDestination::addImageFromSource).
// A double: the longer edge of the output is at most this many pixels (never enlarged).
extern const QString kImageDestinationImageMaxPixelSize;
// A double from 0 to 1, mapped onto each writer's own quality scale.
extern const QString kImageDestinationLossyCompressionQuality;
// A bool: true writes no XMP packet at all (the source's is dropped whole).
extern const QString kImageMetadataShouldExcludeXMP;

} // namespace imageio
