(NOTE: (U+2013) is no part of the NC language; a comment may hold it : Error in code, Token not recognised)
G00 X1 (START – HERE)
G01 X–40 F100
G00 X2
