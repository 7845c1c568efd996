#include "MarrowvaneKit/ImageConverter.h"

// Output types that the engine encodes itself come here before the image service is
// asked. None yet: every type takes the image service's route.
std::optional<QByteArray> ImageConverter::encodedBytesFromOwnEncoders(const std::filesystem::path&,
                                                                      const uti::UTType&,
                                                                      const Configuration&) {
    return std::nullopt;
}
