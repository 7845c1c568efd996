#include "Marrowvane/resources/SoundPlayer.h"

// Defined here so the class (and its meta-object, made from the header) has one home.
SoundPlayer::~SoundPlayer() = default;
