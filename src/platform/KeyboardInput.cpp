#include "platform/KeyboardInput.h"
#include "platform/KeyboardInput_p.h"

#include <utility>

namespace vantorel::platform {

namespace {

// Virtual-key codes whose keys have no run of codes of their own, with the key symbols of X.
constexpr std::pair<int, std::uint32_t> NamedKeys[] = {
    {0x08, 0xff08},     // backspace
    {0x09, 0xff09},     // tab
    {0x0C, 0xff0b},     // clear
    {0x0D, 0xff0d},     // return
    {0x10, 0xffe1},     // shift
    {0x11, 0xffe3},     // control
    {0x12, 0xffe9},     // alt
    {0x13, 0xff13},     // pause
    {0x14, 0xffe5},     // caps lock
    {0x1B, 0xff1b},     // escape
    {0x20, 0x0020},     // space
    {0x21, 0xff55},     // page up
    {0x22, 0xff56},     // page down
    {0x23, 0xff57},     // end
    {0x24, 0xff50},     // home
    {0x25, 0xff51},     // left
    {0x26, 0xff52},     // up
    {0x27, 0xff53},     // right
    {0x28, 0xff54},     // down
    {0x29, 0xff60},     // select
    {0x2A, 0xff61},     // print
    {0x2B, 0xff62},     // execute
    {0x2C, 0xff61},     // print screen
    {0x2D, 0xff63},     // insert
    {0x2E, 0xffff},     // delete
    {0x2F, 0xff6a},     // help
    {0x5B, 0xffeb},     // left logo key
    {0x5C, 0xffec},     // right logo key
    {0x5D, 0xff67},     // menu
    {0x6A, 0xffaa},     // keypad *
    {0x6B, 0xffab},     // keypad +
    {0x6C, 0xffac},     // keypad separator
    {0x6D, 0xffad},     // keypad -
    {0x6E, 0xffae},     // keypad decimal point
    {0x6F, 0xffaf},     // keypad /
    {0x90, 0xff7f},     // num lock
    {0x91, 0xff14},     // scroll lock
    {0xA0, 0xffe1},     // left shift
    {0xA1, 0xffe2},     // right shift
    {0xA2, 0xffe3},     // left control
    {0xA3, 0xffe4},     // right control
    {0xA4, 0xffe9},     // left alt
    {0xA5, 0xffea},     // right alt
    {0xAD, 0x1008ff12}, // mute
    {0xAE, 0x1008ff11}, // volume down
    {0xAF, 0x1008ff13}, // volume up
    {0xB0, 0x1008ff17}, // next track
    {0xB1, 0x1008ff16}, // previous track
    {0xB2, 0x1008ff15}, // stop
    {0xB3, 0x1008ff14}, // play/pause
    {0xBA, 0x003b},     // ;
    {0xBB, 0x003d},     // =
    {0xBC, 0x002c},     // ,
    {0xBD, 0x002d},     // -
    {0xBE, 0x002e},     // .
    {0xBF, 0x002f},     // /
    {0xC0, 0x0060},     // `
    {0xDB, 0x005b},     // [
    {0xDC, 0x005c},     // backslash
    {0xDD, 0x005d},     // ]
    {0xDE, 0x0027},     // '
};

} // namespace

std::optional<std::uint32_t> KeySymForVirtualKey(int virtualKey) {
  if (virtualKey >= '0' && virtualKey <= '9')
    return std::uint32_t(virtualKey);
  if (virtualKey >= 'A' && virtualKey <= 'Z') // the key, not the capital letter
    return std::uint32_t(virtualKey - 'A' + 'a');
  if (virtualKey >= 0x60 && virtualKey <= 0x69) // keypad digits
    return std::uint32_t(0xffb0 + virtualKey - 0x60);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) // F1 to F24
    return std::uint32_t(0xffbe + virtualKey - 0x70);
  for (const auto &[code, keySym] : NamedKeys)
    if (code == virtualKey)
      return keySym;
  return std::nullopt;
}

bool PressVirtualKey(int VirtualKey) {
  const auto keySym = KeySymForVirtualKey(VirtualKey);
  return keySym && X11PressKeySym(*keySym);
}

} // namespace vantorel::platform
