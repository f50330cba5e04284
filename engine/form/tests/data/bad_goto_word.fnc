(Line #3 : FIX is not a word of the macro language: GOTO FIX [ #1 ] : Macro programming structure is invalid)
#1=10
GOTO FIX[#1]
G00 X1
N10 G00 X2
