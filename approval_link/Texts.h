#pragma once
// Fixed log texts of the library as CP949 bytes (the log and the wire are
// CP949; the sources are UTF-8, so the bytes are written as escapes).

namespace draskel::text {

// 서버 설정[ %s : %d ]
inline constexpr char kServerSetting[] = "\274\255\271\366 \274\263\301\244[ %s : %d ]";
// 소켓 생성 실패 확인
inline constexpr char kSocketCreateFailed[] =
    "\274\322\304\317 \273\375\274\272 \275\307\306\320 \310\256\300\316";
// 서버 연결 실패
inline constexpr char kConnectFailed[] = "\274\255\271\366 \277\254\260\341 \275\307\306\320";
// 서버 연결 성공
inline constexpr char kConnectOk[] = "\274\255\271\366 \277\254\260\341 \274\272\260\370";
// 서버 연결 시간 초과 (5초)
inline constexpr char kConnectTooSlow[] =
    "\274\255\271\366 \277\254\260\341 \275\303\260\243 \303\312\260\372 (5\303\312)";
//  요청 전문 송신
inline constexpr char kSuffixSent[] = " \277\344\303\273 \300\374\271\256 \274\333\275\305";
//  요청 전문 송신 실패
inline constexpr char kSuffixSendFailed[] =
    " \277\344\303\273 \300\374\271\256 \274\333\275\305 \275\307\306\320";
//  응답 전문 수신
inline constexpr char kSuffixReceived[] = " \300\300\264\344 \300\374\271\256 \274\366\275\305";
//  응답 전문 수신 실패
inline constexpr char kSuffixRejected[] =
    " \300\300\264\344 \300\374\271\256 \274\366\275\305 \275\307\306\320";
//  응답 전문 수신 실패 Timeout
inline constexpr char kSuffixTimeout[] =
    " \300\300\264\344 \300\374\271\256 \274\366\275\305 \275\307\306\320 Timeout";
// ACK 송신
inline constexpr char kAckSent[] = "ACK \274\333\275\305";
// ACK 송신 실패
inline constexpr char kAckFailed[] = "ACK \274\333\275\305 \275\307\306\320";
// EOT 수신
inline constexpr char kEotReceived[] = "EOT \274\366\275\305";
// EOT 수신 실패
inline constexpr char kEotWrong[] = "EOT \274\366\275\305 \275\307\306\320";
// EOT 수신 실패 Timeout
inline constexpr char kEotTimeout[] = "EOT \274\366\275\305 \275\307\306\320 Timeout ";
// EOT 수신 실패 Timeout
inline constexpr char kEotTimeoutNoBlank[] = "EOT \274\366\275\305 \275\307\306\320 Timeout";
// 요청 전문 송신
inline constexpr char kPlainSent[] = "\277\344\303\273 \300\374\271\256 \274\333\275\305";
// 요청 전문 송신 실패
inline constexpr char kPlainSendFailed[] =
    "\277\344\303\273 \300\374\271\256 \274\333\275\305 \275\307\306\320";
// 응답 전문 수신
inline constexpr char kPlainReceived[] = "\300\300\264\344 \300\374\271\256 \274\366\275\305";
// 응답 전문 수신 실패
inline constexpr char kPlainRejected[] =
    "\300\300\264\344 \300\374\271\256 \274\366\275\305 \275\307\306\320";
// 응답 전문 수신 실패 Timeout
inline constexpr char kPlainTimeout[] =
    "\300\300\264\344 \300\374\271\256 \274\366\275\305 \275\307\306\320 Timeout";
// 현금영수증 승인 응답 전문 수신
inline constexpr char kCashReplyReceived[] =
    "\307\366\261\335\277\265\274\366\301\365 \275\302\300\316 \300\300\264\344 \300\374\271\256 "
    "\274\366\275\305";
// 자동 취소 처리 필요
inline constexpr char kPreparedFailed[] =
    "\300\332\265\277 \303\353\274\322 \303\263\270\256 \307\312\277\344";
// 승인
inline constexpr char kLabelAuth[] = "\275\302\300\316";
// 전화
inline constexpr char kLabelPhone[] = "\300\374\310\255";
// CAVV 승인
inline constexpr char kLabelCavv[] = "CAVV \275\302\300\316";
// 수표조회
inline constexpr char kLabelBill[] = "\274\366\307\245\301\266\310\270";
// 포인트
inline constexpr char kLabelPoint[] = "\306\367\300\316\306\256";
// 직불
inline constexpr char kLabelDebit[] = "\301\367\272\322";
// 승인 인증
inline constexpr char kLabelAuthT[] = "\275\302\300\316 \300\316\301\365";
// 현금영수증
inline constexpr char kLabelCash[] = "\307\366\261\335\277\265\274\366\301\365";
// 단말기 다운로드
inline constexpr char kLabelDownload[] =
    "\264\334\270\273\261\342 \264\331\277\356\267\316\265\345";
// 동글로그온
inline constexpr char kLabelDongle[] = "\265\277\261\333\267\316\261\327\277\302";
// 스위치 카드 승인
inline constexpr char kLabelSwitch[] = "\275\272\300\247\304\241 \304\253\265\345 \275\302\300\316";
// BL체크
inline constexpr char kLabelBlackList[] = "BL\303\274\305\251";
// 거래내역
inline constexpr char kLabelHistory[] = "\260\305\267\241\263\273\277\252";
// 승인 자동취소
inline constexpr char kLabelAuthCancel[] = "\275\302\300\316 \300\332\265\277\303\353\274\322";
// 전화 자동취소
inline constexpr char kLabelPhoneCancel[] = "\300\374\310\255 \300\332\265\277\303\353\274\322";
// 포인트 자동취소
inline constexpr char kLabelPointCancel[] =
    "\306\367\300\316\306\256 \300\332\265\277\303\353\274\322";
// 직불 자동취소
inline constexpr char kLabelDebitCancel[] = "\301\367\272\322 \300\332\265\277\303\353\274\322";
// 현금영수증 자동취소
inline constexpr char kLabelCashCancel[] =
    "\307\366\261\335\277\265\274\366\301\365 \300\332\265\277\303\353\274\322";
// 스위치 카드 승인 자동취소
inline constexpr char kLabelSwitchCancel[] =
    "\275\272\300\247\304\241 \304\253\265\345 \275\302\300\316 \300\332\265\277\303\353\274\322";
// 업무구분 오류
inline constexpr char kBadTradeType[] = "\276\367\271\253\261\270\272\320 \277\300\267\371";
// 단말기 번호 오류
inline constexpr char kBadTerminalId[] =
    "\264\334\270\273\261\342 \271\370\310\243 \277\300\267\371";
// 트랙데이터 오류
inline constexpr char kBadTrack[] = "\306\256\267\242\265\245\300\314\305\315 \277\300\267\371";
// 암호화 실패
inline constexpr char kEncryptFailed[] = "\276\317\310\243\310\255 \275\307\306\320";
// 자동취소 발생
inline constexpr char kAutoCancelStarted[] = "\300\332\265\277\303\353\274\322 \271\337\273\375";
// 자동취소 성공
inline constexpr char kAutoCancelOk[] = "\300\332\265\277\303\353\274\322 \274\272\260\370";
// 자동취소 실패
inline constexpr char kAutoCancelFailed[] = "\300\332\265\277\303\353\274\322 \275\307\306\320";
// 자동취소 실패(이전거래가 승인요청이 아님)
inline constexpr char kAutoCancelNotApproval[] =
    "\300\332\265\277\303\353\274\322 \275\307\306\320(\300\314\300\374\260\305\267\241\260\241 "
    "\275\302\300\316\277\344\303\273\300\314 \276\306\264\324)";
// 자동취소 실패(요청전문의 처리결과가 정상승인이 아님)
inline constexpr char kAutoCancelNotApproved[] =
    "\300\332\265\277\303\353\274\322 \275\307\306\320(\277\344\303\273\300\374\271\256\300\307 "
    "\303\263\270\256\260\341\260\372\260\241 \301\244\273\363\275\302\300\316\300\314 "
    "\276\306\264\324)";
// 정상승인
inline constexpr char kApprovedMessage[] = "\301\244\273\363\275\302\300\316";

}  // namespace draskel::text
