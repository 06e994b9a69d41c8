-- Terminal 02 of the demo store shows the same menu buttons as terminal 01,
-- so a second terminal on the store server sells from its first start.
INSERT INTO W_hMenuGubun (COMPNO, GMZNO, POSNO, iSeq, GubunCD, GubunNm)
  SELECT COMPNO, GMZNO, '02', iSeq, GubunCD, GubunNm FROM W_hMenuGubun
   WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO = '01';
INSERT INTO W_hMenu (COMPNO, GMZNO, POSNO, ISEQ, MENUNO, STOCKCODE, STOCKNAME, AMOUNT)
  SELECT COMPNO, GMZNO, '02', ISEQ, MENUNO, STOCKCODE, STOCKNAME, AMOUNT FROM W_hMenu
   WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO = '01';
