// Bottles: each bottle is a prefix, in the native app's folder and in the Flatpak's.
#include "places.h"

namespace pilot_finder::detail {

void bottles(Search& search, const Home& h) {
    prefixesIn(search, h.dataHome / "bottles" / "bottles", Source::Bottles);
    prefixesIn(search, h.flatpaks / "com.usebottles.bottles" / "data" / "bottles" / "bottles",
               Source::Bottles);
}

}  // namespace pilot_finder::detail
