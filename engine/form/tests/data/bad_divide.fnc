(Line #3 : division by zero: 5 / 0: #1 = 5 / #2 : Macro programming structure is invalid)
#2=0
#1=5/#2
G00 X#1
