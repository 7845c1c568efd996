#pragma once

#include "platform/uti/UTType.h"

#include <QString>

// A uniform type as a text setting: stored by its identifier.
namespace ut_type {

inline QString rawValue(const uti::UTType& type) {
    return QString::fromStdString(type.identifier());
}

// Never none: an identifier this system does not know reads as JPEG, not as the
// setting's default.
inline uti::UTType fromRawValue(const QString& identifier) {
    return uti::UTType::fromIdentifier(identifier.toStdString()).value_or(uti::UTType::jpeg());
}

} // namespace ut_type
