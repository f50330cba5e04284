(The repeat count K of a canned cycle must be 1 or more)
G21 G90 G17
G00 X0 Y0 Z20
G98 G81 X10 Z-5 R2 K-3 F100
G80
G00 X50
M30
