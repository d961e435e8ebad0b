@ECHO OFF
REM Menyn: f”rst bilden, sedan spelet.
CLS
ECHO Glimt nummer 3: bild och spel i f”ljd
ECHO ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ
ECHO.
ECHO F”rst kommer bilden, den h„r g†ngen p† en g†ng utan att tona fram.
ECHO N„r du har tittat f„rdigt trycker du p† en tangent.
ECHO.
PAUSE
BILD.PRG
:: Spelet rensar sk„rmen sj„lv.
SPEL.PRG
ECHO.
ECHO Tack f”r bes”ket. Nu g†r vi tillbaka till tidningen.
PAUSE
