-- A hold slot belongs to the store: one held bill per slot, whichever
-- terminal holds into it. Two terminals could hold into one slot at the
-- same moment before this key existed; the later terminal's bill moves to
-- the lowest free slot, so no held bill hides behind another.
DO $$
DECLARE
  d RECORD;
  v_free INTEGER;
BEGIN
  -- A terminal's header written twice: its lines are one set already.
  DELETE FROM W_TABLE_SUB a USING W_TABLE_SUB b
   WHERE a.COMPNO = b.COMPNO AND a.GMZNO = b.GMZNO AND a.POSNO = b.POSNO
     AND a.TABLENO = b.TABLENO AND a.ctid > b.ctid;
  FOR d IN SELECT s.COMPNO, s.GMZNO, s.POSNO, s.TABLENO FROM W_TABLE_SUB s
            WHERE EXISTS (SELECT 1 FROM W_TABLE_SUB f
                           WHERE f.COMPNO = s.COMPNO AND f.GMZNO = s.GMZNO
                             AND f.TABLENO = s.TABLENO AND f.POSNO < s.POSNO)
            ORDER BY s.COMPNO, s.GMZNO, s.TABLENO, s.POSNO LOOP
    SELECT MIN(n) INTO v_free FROM generate_series(1, 49) AS n
     WHERE NOT EXISTS (SELECT 1 FROM W_TABLE_SUB t
                        WHERE t.COMPNO = d.COMPNO AND t.GMZNO = d.GMZNO AND t.TABLENO = n);
    IF v_free IS NULL THEN
      RAISE EXCEPTION 'store %/% holds two bills in slot % and has no free slot: recall a held bill, then upgrade again',
        d.COMPNO, d.GMZNO, d.TABLENO;
    END IF;
    UPDATE W_TABLE SET TABLENO = v_free
     WHERE COMPNO = d.COMPNO AND GMZNO = d.GMZNO AND POSNO = d.POSNO AND TABLENO = d.TABLENO;
    UPDATE W_TABLE_SUB SET TABLENO = v_free
     WHERE COMPNO = d.COMPNO AND GMZNO = d.GMZNO AND POSNO = d.POSNO AND TABLENO = d.TABLENO;
  END LOOP;
END $$;

CREATE UNIQUE INDEX UX_W_TABLE_SUB_SLOT ON W_TABLE_SUB (COMPNO, GMZNO, TABLENO);
