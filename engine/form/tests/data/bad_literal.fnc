(Line #2 : 1.23456789 has more than 9 characters: #1 = 1.23456789 : Macro programming structure is invalid)
#1=1.23456789
G00 X#1
