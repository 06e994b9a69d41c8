#include "text/Mask.h"

namespace qtext {

std::string maskCard(std::string_view track) {
    std::string_view number = track.substr(0, track.find('='));
    std::string out;
    for (char c : number) {
        if (out.size() == 8) break;
        if (c >= '0' && c <= '9') out += c;
    }
    return out + "****";
}

std::string starField(std::string_view field) {
    return std::string(field.size(), '*');
}

}  // namespace qtext
