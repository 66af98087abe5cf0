# cmake -DIN=<text> -DOUT=<file> -P CrlfText.cmake: a copy of a text with CRLF line ends,
# as Windows users' editors show them.
file(READ "${IN}" _text)
string(REPLACE "\r\n" "\n" _text "${_text}")
string(REPLACE "\n" "\r\n" _text "${_text}")
file(WRITE "${OUT}" "${_text}")
