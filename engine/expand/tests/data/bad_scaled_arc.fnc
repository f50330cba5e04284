(Cannot scale an arc by different factors)
G21 G90 G17
G00 X0 Y0 Z5
G51 X0 Y0 I2 J1
G01 X10 Y0 F100
G02 X30 Y0 R10
G50
M30
