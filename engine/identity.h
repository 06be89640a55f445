// The engine's name and version, as both front ends announce them.
#pragma once

constexpr char ENGINE_NAME[] = "Orvast";
constexpr char ENGINE_VERSION[] = "0171";
constexpr char ENGINE_AUTHOR[] = "the Orvast developers";
