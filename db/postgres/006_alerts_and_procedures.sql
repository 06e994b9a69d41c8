-- The SMS gateway queue that failed sale saves report to and the three
-- stored procedures the program calls.
CREATE TABLE MSG_DATA (
  MSG_SEQ SERIAL PRIMARY KEY,
  USERDATA VARCHAR(20) DEFAULT '',
  CUR_STATE INTEGER DEFAULT 0,
  SMS_TXT VARCHAR(200) DEFAULT '',
  CALL_TO VARCHAR(20) DEFAULT '',
  CALL_FROM VARCHAR(20) DEFAULT '',
  MSG_TYPE VARCHAR(2) DEFAULT '4',
  REQ_DATE TIMESTAMP
);

-- Stores one loyalty discount line. p_iseq 0 opens a new group of lines for
-- the store; the group number is answered so the bill passes it back.
CREATE FUNCTION sp_saveDC(p_comp VARCHAR, p_gmz VARCHAR, p_iseq INTEGER, p_pos VARCHAR, p_mjdt VARCHAR,
                          p_code VARCHAR, p_name VARCHAR, p_rate NUMERIC, p_appramt NUMERIC, p_dcamt NUMERIC,
                          p_amount NUMERIC, p_bill VARCHAR, p_bigo VARCHAR) RETURNS INTEGER AS $$
DECLARE
  v_iseq INTEGER := p_iseq;
  v_seq INTEGER;
BEGIN
  -- Terminals of one store take group numbers one at a time.
  PERFORM pg_advisory_xact_lock(hashtext('W_DCLINE:' || p_comp || ':' || p_gmz));
  IF v_iseq IS NULL OR v_iseq <= 0 THEN
    SELECT COALESCE(MAX(ISEQ), 0) + 1 INTO v_iseq FROM W_DCLINE WHERE COMPNO = p_comp AND GMZNO = p_gmz;
  END IF;
  SELECT COUNT(*) + 1 INTO v_seq FROM W_DCLINE WHERE COMPNO = p_comp AND GMZNO = p_gmz AND ISEQ = v_iseq;
  INSERT INTO W_DCLINE (COMPNO, GMZNO, POSNO, ISEQ, SEQ, MJDT, BILLNO, DCCODE, DCNAME, RATE, APPRAMT, DCAMT,
                        AMOUNT, BIGO)
  VALUES (p_comp, p_gmz, p_pos, v_iseq, v_seq, p_mjdt, p_bill, p_code, p_name, p_rate, p_appramt, p_dcamt,
          p_amount, p_bigo);
  RETURN v_iseq;
END $$ LANGUAGE plpgsql;

-- Marks the discount lines of a group cancelled; answers how many.
CREATE FUNCTION sp_saveDCcancel(p_comp VARCHAR, p_gmz VARCHAR, p_mjdt VARCHAR, p_iseq INTEGER)
  RETURNS INTEGER AS $$
DECLARE
  v_count INTEGER;
BEGIN
  UPDATE W_DCLINE SET CANGB = '1', CANDT = p_mjdt
   WHERE COMPNO = p_comp AND GMZNO = p_gmz AND ISEQ = p_iseq AND CANGB <> '1';
  GET DIAGNOSTICS v_count = ROW_COUNT;
  RETURN v_count;
END $$ LANGUAGE plpgsql;

-- '1' when the card number (what comes before '=' in a track) was approved
-- today at this terminal and the approval stands (not cancelled, not a
-- cancel copy), else '0'.
CREATE FUNCTION sp_CARDCHECK_v2(p_comp VARCHAR, p_gmz VARCHAR, p_mjdt VARCHAR, p_posno VARCHAR, p_data VARCHAR)
  RETURNS VARCHAR AS $$
BEGIN
  IF p_data IS NULL OR length(split_part(trim(p_data), '=', 1)) = 0 THEN
    RETURN '0';
  END IF;
  IF EXISTS (SELECT 1 FROM W_VAN
              WHERE COMPNO = p_comp AND GMZNO = p_gmz AND MJDT = p_mjdt AND POSNO = p_posno
                AND split_part(trim(TRKDATA), '=', 1) = split_part(trim(p_data), '=', 1)
                AND COALESCE(CANGB, '0') <> '1' AND TRS <> 'CD') THEN
    RETURN '1';
  END IF;
  RETURN '0';
END $$ LANGUAGE plpgsql;
